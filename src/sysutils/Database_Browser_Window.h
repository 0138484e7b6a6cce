#pragma once

#include "platform/gui/Runtime_Window.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QIcon;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class Record_Grid_Model;
class Record_Source;

// Browses one database file: its tables in a tree, a table's records in a grid, one record as
// a field/value list with one value editable, a keyword search in one field, and the export
// of one or every record to a text file. Access files are read-only; SQLite files are edited.
class Database_Browser_Window final : public Runtime_Window
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Database_Browser_Window)

public:
    enum class Anchor_Property { Left, Top, Width, Height };

    explicit Database_Browser_Window(QWidget *parent = nullptr);
    ~Database_Browser_Window() override;

    enum class Export_Result { Written, Partial, Failed };

    /** The table tree from the file: the file's name as root, its tables as children. */
    void List_Tables(const std::string &path);
    /** Opens the table on the record set; its fields become combo items and grid columns. */
    void Open_Table_Fields(const std::string &path, const std::string &table);
    /**
     * Writes one record (index) or every record (-1) as export text to path. Failed (nothing
     * written) when a record cannot be read or the file not written; Partial when the file was
     * found damaged, so that records it holds were left out.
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
    void closeEvent(QCloseEvent *event) override;

private:
    void Build_Controls();
    void Build_Record_Area();
    void Connect_Handlers();
    struct Anchor;
    std::vector<Anchor> Layout_Anchors() const;
    void Take_Layout_Anchors();
    static QIcon Table_Icon();
    static QIcon File_Icon();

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
    void Set_Editing(bool enabled);
    int Grid_Row() const;
    void Go_To_Grid_Row(int row);
    void Export_Click(bool one_record);
    std::string Field_Value_Cell(int field);
    void Fill_Record_Rows();
    void Forget_Damage();

    QLabel *标签_标题;
    QLabel *标签_标题背景;
    QComboBox *组合框_字段显示;
    QLineEdit *编辑框_关键字;
    QPushButton *按钮_查找关键字;
    QFrame *外形框_背景1;
    QPushButton *按钮_打开数据库;
    QPushButton *按钮_关闭数据库;
    QTreeWidget *树型框_表显示;
    QFrame *外形框_背景2;
    QTableView *列表框_字段显示;
    QFrame *外形框_记录位置;
    QPushButton *按钮_记录_首记录;
    QPushButton *按钮_记录_上一条;
    QPushButton *按钮_记录_下一条;
    QPushButton *按钮_记录_尾记录;
    QPushButton *按钮_记录_导出单条记录;
    QPushButton *按钮_记录_导出所有记录;
    QTreeWidget *列表框_记录显示;
    QPlainTextEdit *编辑框_记录修改;
    QPushButton *按钮_修改记录;
    QLabel *标签_日期说明;

    Record_Grid_Model *m_grid_model;
    std::unique_ptr<Record_Source> m_records; // the open table or search result
    bool m_moving = false;                    // the grid's row is being set by a handler
    bool m_exporting = false;
    bool m_anchors_taken = false;
    bool m_damage_told = false; // the damage message was shown for the open file
    std::array<int, 17> m_anchor_distances {};
    int m_remembered_field_row = 0;
    std::string m_table_name;
    std::string m_database_path;
};
