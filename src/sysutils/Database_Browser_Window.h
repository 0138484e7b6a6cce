#pragma once

#include "common/Shell_Link.h"
#include "platform/gui/Runtime_Window.h"
#include "sysutils/Edge_Anchors.h"
#include "sysutils/Record_Export.h"

#include <QString>

#include <memory>
#include <string>

class Keyword_Search_Bar;
class QLabel;
class Record_Export_Job;
class Record_Grid_Model;
class Record_Panel;
class Record_Source;
class Table_Tree_Panel;

// Browses one database file: its tables in a tree, a table's records in a grid, one record as
// a field/value list with one value editable, a keyword search in one field, and the export
// of one or every record to a text file. Access files are read-only; SQLite files are edited.
class Database_Browser_Window final : public Runtime_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Database_Browser_Window)

public:
    /** Keeps how the window was opened, for its closing. */
    void Keep_Opening(const Shell_Link::Open_Request &request) { m_opening.Keep(request); }
    bool Opened_From_Menu() const { return m_opening.From_Menu(); }
    explicit Database_Browser_Window(QWidget *parent = nullptr);
    ~Database_Browser_Window() override;

    using Export_Result = Record_Export::Result;

    /** The table tree from the file: the file's name as root, its tables as children. */
    void List_Tables(const std::string &path);
    /** Opens the table on the record set; its fields become combo items and grid columns. */
    void Open_Table_Fields(const std::string &path, const std::string &table);
    /**
     * Writes the record at index as export text to path, at once. Failed (nothing written) when
     * there is no such record, it cannot be read or the file not written. Every record is
     * exported by the export job (the button 导出所有记录).
     */
    Export_Result Export_Records(int index, const std::string &path);

    /** The open file, " " after a failed open. */
    const std::string &Database_Path() const { return m_database_path; }
    const std::string &Current_Table_Name() const { return m_table_name; }
    /** The row of the field list kept from record to record; -1 none. */
    int Remembered_Field_Row() const { return m_remembered_field_row; }

protected:
    void On_Window_Created() override;
    void On_Window_Destroy() override;
    void On_Window_Resized() override;

private:
    void Connect_Handlers();

    void On_Open_Database_Click();
    void On_Table_Tree_Selection();
    void On_Close_Database_Click();
    void On_Record_Grid_Selection();
    void On_Field_Value_Selection();
    void On_First_Record_Click();
    void On_Previous_Record_Click();
    void On_Next_Record_Click();
    void On_Last_Record_Click();
    void On_Modify_Click();
    void On_Find_Keyword_Click();
    void On_Export_All_Click();
    void On_Export_One_Click();
    void On_Damage_Found();

    void Reset_Record_View();
    int Grid_Row() const;
    void Go_To_Grid_Row(int row);
    void Export_Click(bool one_record);
    void Start_Export(const std::string &path);
    void Show_Export_Result(Export_Result result);
    std::string Field_Value_Cell(int field);
    void Load_Editor(const std::string &value);
    /** Characters of a value the editor shows at most. */
    static constexpr qsizetype Editor_Limit = 32768;
    std::string Edited_Text() const;
    void Fill_Record_Rows();
    void Forget_Damage();

    Record_Grid_Model *m_grid_model;
    Keyword_Search_Bar *m_search_bar; // 组合框_字段显示, 编辑框_关键字, 按钮_查找关键字
    Table_Tree_Panel *m_tables; // 外形框_背景1: 按钮_打开数据库, 按钮_关闭数据库, 树型框_表显示
    Record_Panel *m_record_panel; // 外形框_背景2: the grid, the move and export buttons, the record
    QLabel *标签_日期说明;
    Edge_Anchors m_anchors;

    std::unique_ptr<Record_Source> m_records;  // the open table or search result
    bool m_moving = false;                     // the grid's row is being set by a handler
    Record_Export_Job *m_export_job = nullptr; // the running export, a child of the window
    bool m_searched = false; // the record set is a search result: m_search_field holds m_search_pattern
    std::string m_search_field;
    std::string m_search_pattern;
    bool m_damage_told = false; // the damage message was shown for the open file
    std::string m_table_error;  // why the table last chosen could not be opened, "" when it opened
    int m_remembered_field_row = 0;
    std::string m_table_name;
    std::string m_database_path;
    std::string m_editor_stored;   // the value given to the editor (GBK)
    QString m_editor_head;         // the part of it given to the editor
    QString m_editor_rest;         // the part of it after m_editor_head, not shown
    QString m_editor_shown;        // the editor's text right after it was given m_editor_head
    std::string m_long_value_told; // the status line saying the editor shows part of a value, "" none

    Shell_Link::Opening m_opening;
};
