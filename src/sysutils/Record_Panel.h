#pragma once

#include "sysutils/Edge_Anchors.h"

#include <QFrame>

#include <string>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class QTreeWidget;
class Record_Grid_Model;
class Record_Move_Bar;

// The browser's record panel (外形框_背景2): the record grid 列表框_字段显示 over the strip of
// move and export buttons, and under them the current record as a field/value list
// (列表框_记录显示) beside the box that edits one value (编辑框_记录修改, 按钮_修改记录). The
// grid and the editor grow with the window.
class Record_Panel final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Record_Panel)

public:
    Record_Panel(QWidget *window, Record_Grid_Model *grid_model);

    QTableView *Grid() const { return 列表框_字段显示; }
    Record_Move_Bar *Move_Bar() const { return 外形框_记录位置; }
    QTreeWidget *Field_List() const { return 列表框_记录显示; }
    QPlainTextEdit *Editor() const { return 编辑框_记录修改; }
    QPushButton *Modify_Button() const { return 按钮_修改记录; }

    /** The grid's current row; -1 none. */
    int Grid_Row() const;
    /** The field list's current row; -1 none. */
    int Field_Row() const;
    /** Adds a row to the field list. */
    void Add_Field(const std::string &name, const std::string &value);
    /** Sets the value shown in a row of the field list, when it exists. */
    void Set_Field_Value(int field, const std::string &value);
    /** The value editor and 按钮_修改记录 on or off (the editor writable). */
    void Set_Editing(bool enabled);
    /** Editing off, the editor empty. */
    void Clear_Editor();
    /** Clear_Editor, and the field list empty (no selection signal). */
    void Clear_Record();
    /** No file open: the editor and the field list empty, 按钮_修改记录 off (the editor as it was). */
    void Close_Record();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableView *列表框_字段显示;
    Record_Move_Bar *外形框_记录位置;
    QTreeWidget *列表框_记录显示;
    QPlainTextEdit *编辑框_记录修改;
    QPushButton *按钮_修改记录;
    Edge_Anchors m_anchors;
};
