#include "sysutils/Database_Browser_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Atomic_File.h"
#include "platform/core/Codec.h"
#include "platform/core/Program.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/record_source/Record_Source.h"
#include "sysutils/Record_Grid_Model.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {

constexpr int Root_Node = 9;
constexpr int Table_Node = 0;
constexpr int Node_Number_Role = Qt::UserRole;

// One record of the export text: number, rule, "name<blanks to 20 bytes>: value" lines, rule, empty line.
std::string Export_Block(int number, const std::vector<std::string> &labels, const std::vector<std::string> &values)
{
    const std::string rule(30, '-');
    std::string block = G("当前记录数:") + std::to_string(number) + "\r\n" + rule + "\r\n";
    for (size_t j = 0; j < labels.size() && j < values.size(); ++j)
        block += labels[j] + ": " + values[j] + "\r\n";
    return block + rule + "\r\n\r\n";
}

const char *const Damaged_Text = "数据库文件已损坏,只显示能读出的记录。";

} // namespace

Database_Browser_Window::Database_Browser_Window(QWidget *parent)
    : Runtime_Window(parent)
    , m_grid_model(new Record_Grid_Model(this))
{
    setWindowTitle(QStringLiteral("数据库浏览器"));
    setWindowIcon(File_Icon());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    Build_Controls();
    resize(661, 496);
    Connect_Handlers();
}

Database_Browser_Window::~Database_Browser_Window()
{
    m_grid_model->Set_Records(nullptr); // the record set goes before the model
}

void Database_Browser_Window::Connect_Handlers()
{
    using W = Database_Browser_Window;
    connect(按钮_打开数据库, &QPushButton::clicked, this, &W::On_Open_Database_Click);
    connect(按钮_关闭数据库, &QPushButton::clicked, this, &W::On_Close_Database_Click);
    connect(树型框_表显示, &QTreeWidget::itemSelectionChanged, this, &W::On_Table_Tree_Selection);
    connect(列表框_字段显示->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_moving)
            On_Record_Grid_Selection();
    });
    connect(列表框_记录显示, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            On_Field_Value_Selection();
    });
    connect(按钮_记录_首记录, &QPushButton::clicked, this, &W::On_First_Record_Click);
    connect(按钮_记录_上一条, &QPushButton::clicked, this, &W::On_Previous_Record_Click);
    connect(按钮_记录_下一条, &QPushButton::clicked, this, &W::On_Next_Record_Click);
    connect(按钮_记录_尾记录, &QPushButton::clicked, this, &W::On_Last_Record_Click);
    connect(按钮_修改记录, &QPushButton::clicked, this, &W::On_Modify_Click);
    connect(按钮_查找关键字, &QPushButton::clicked, this, &W::On_Find_Keyword_Click);
    connect(按钮_记录_导出所有记录, &QPushButton::clicked, this, &W::On_Export_All_Click);
    connect(按钮_记录_导出单条记录, &QPushButton::clicked, this, &W::On_Export_One_Click);
    connect(m_grid_model, &Record_Grid_Model::Damage_Found, this, &W::On_Damage_Found);
}

void Database_Browser_Window::On_Window_Created()
{
    Take_Layout_Anchors();
    m_remembered_field_row = -1;
    m_table_name.clear();
    组合框_字段显示->clear();
    m_grid_model->Set_Columns({});
    Reset_Record_View();
    Bring_To_Front();
}

void Database_Browser_Window::On_Window_Destroy()
{
    Shell_Link::Close_Standard(State().Database_Browser_Opened_From_Menu);
}

void Database_Browser_Window::closeEvent(QCloseEvent *event)
{
    if (m_exporting) // the export reads the record set until it ends
        event->ignore();
    else
        Runtime_Window::closeEvent(event);
}

// Editing off and empty, keyword empty, no field/value rows.
void Database_Browser_Window::Reset_Record_View()
{
    Set_Editing(false);
    编辑框_关键字->clear();
    编辑框_记录修改->clear();
    const QSignalBlocker blocker(列表框_记录显示);
    列表框_记录显示->clear();
}

void Database_Browser_Window::Set_Editing(bool enabled)
{
    按钮_修改记录->setEnabled(enabled);
    编辑框_记录修改->setEnabled(enabled);
    编辑框_记录修改->setReadOnly(false);
}

// The status line says the file is damaged; the message comes once for the open file.
void Database_Browser_Window::On_Damage_Found()
{
    Controls::Set_Caption(标签_日期说明, G(Damaged_Text));
    if (m_damage_told)
        return;
    m_damage_told = true;
    Dialogs::Message_Box(G(Damaged_Text), Dialogs::Warning, G("数据库已损坏"), this);
}

void Database_Browser_Window::Forget_Damage()
{
    m_damage_told = false;
    标签_日期说明->clear();
}

void Database_Browser_Window::On_Open_Database_Click()
{
    Dialogs::File_Request request;
    request.title = G("请选择要打开的数据库");
    request.filter = G("数据库文件(*.mdb)|*.mdb|所有文件(*.*)|*.*");
    if (!Dialogs::File_Dialog(request, this))
        return;
    m_database_path = request.file_name;
    List_Tables(m_database_path);
}

void Database_Browser_Window::List_Tables(const std::string &path)
{
    Forget_Damage();
    QTreeWidget *tree = 树型框_表显示;
    const QSignalBlocker blocker(tree);
    tree->clear();
    const size_t separator = path.find_last_of("/\\");
    auto *root = new QTreeWidgetItem(tree);
    root->setText(0, Codec::To_Unicode(separator == std::string::npos ? path : path.substr(separator + 1)));
    root->setIcon(0, File_Icon());
    root->setData(0, Node_Number_Role, Root_Node);
    const std::unique_ptr<Record_Source> file = Record_Source::Open(path);
    if (!file)
        return; // the root alone, not expanded
    const QIcon table_icon = Table_Icon();
    for (const std::string &name : file->Table_Names()) {
        auto *table = new QTreeWidgetItem(root);
        table->setText(0, Codec::To_Unicode(name));
        table->setIcon(0, table_icon);
        table->setData(0, Node_Number_Role, Table_Node);
    }
    root->setExpanded(true);
}

void Database_Browser_Window::On_Table_Tree_Selection()
{
    const QList<QTreeWidgetItem *> selected = 树型框_表显示->selectedItems();
    if (selected.isEmpty() || selected.first()->data(0, Node_Number_Role).toInt() == Root_Node)
        return;
    m_remembered_field_row = -1;
    m_table_name = Codec::From_Unicode(selected.first()->text(0));
    Open_Table_Fields(m_database_path, m_table_name);
    Fill_Record_Rows();
    Reset_Record_View();
    组合框_字段显示->setCurrentIndex(组合框_字段显示->count() > 0 ? 0 : -1);
}

void Database_Browser_Window::Open_Table_Fields(const std::string &path, const std::string &table)
{
    QComboBox *combo = 组合框_字段显示;
    combo->clear();
    Record_Grid_Model *model = m_grid_model;
    model->Set_Columns({});
    m_records = Record_Source::Open(path);
    if (!m_records || !m_records->Open_Table(table))
        return; // no fields, no rows
    std::vector<std::string> titles;
    for (int i = 0; i < m_records->Field_Count(); ++i) {
        titles.push_back(m_records->Field_Name(i));
        combo->addItem(Codec::To_Unicode(titles.back()));
    }
    model->Set_Columns(titles);
    for (int i = 0; i < model->columnCount(); ++i)
        列表框_字段显示->setColumnWidth(i, 100);
}

void Database_Browser_Window::Fill_Record_Rows() { m_grid_model->Set_Records(m_records.get()); }

void Database_Browser_Window::On_Close_Database_Click()
{
    m_database_path = " ";
    {
        const QSignalBlocker blocker(树型框_表显示);
        树型框_表显示->clear();
    }
    组合框_字段显示->clear();
    编辑框_记录修改->clear();
    按钮_修改记录->setEnabled(false);
    m_grid_model->Set_Columns({});
    {
        const QSignalBlocker blocker(列表框_记录显示);
        列表框_记录显示->clear();
    }
    m_records.reset();
    Forget_Damage();
}

int Database_Browser_Window::Grid_Row() const
{
    const QModelIndex current = 列表框_字段显示->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Cell 1 of the field/value list: the value as a one-line cell shows it.
std::string Database_Browser_Window::Field_Value_Cell(int field)
{
    const int row = Grid_Row();
    return m_records ? m_records->Cell_Text(row, field) : std::string();
}

void Database_Browser_Window::On_Record_Grid_Selection()
{
    const QSignalBlocker blocker(列表框_记录显示);
    列表框_记录显示->clear();
    const int row = Grid_Row();
    if (!m_records || !m_records->Go_To(row)) {
        Set_Editing(false);
        编辑框_记录修改->clear();
        return;
    }
    for (int c = 0; c < m_grid_model->columnCount(); ++c) {
        auto *item = new QTreeWidgetItem(列表框_记录显示);
        item->setText(0, Codec::To_Unicode(m_grid_model->Column_Title(c)));
        item->setText(1, Codec::To_Unicode(Field_Value_Cell(c)));
    }
    const int remembered = m_remembered_field_row;
    if (remembered >= 0 && remembered < 列表框_记录显示->topLevelItemCount()) {
        列表框_记录显示->setCurrentItem(列表框_记录显示->topLevelItem(remembered));
        On_Field_Value_Selection();
    } else {
        Set_Editing(false);
        编辑框_记录修改->clear();
    }
}

void Database_Browser_Window::On_Field_Value_Selection()
{
    const int field = 列表框_记录显示->indexOfTopLevelItem(列表框_记录显示->currentItem());
    if (field < 0 || !m_records || !m_records->Go_To(Grid_Row()))
        return;
    // Bytes are shown described and cannot be edited as text.
    const bool bytes = m_records->Field_Kind(field) == Record_Source::Value_Kind::Blob;
    Set_Editing(!bytes);
    编辑框_记录修改->setReadOnly(bytes);
    Controls::Set_Caption(编辑框_记录修改, m_records->Field_Text(field));
    m_remembered_field_row = field;
}

// The grid's current row becomes row (which exists), then the record view runs.
void Database_Browser_Window::Go_To_Grid_Row(int row)
{
    m_moving = true;
    列表框_字段显示->setCurrentIndex(m_grid_model->index(row, 0));
    m_moving = false;
    On_Record_Grid_Selection();
}

// The four buttons keep the grid on existing records: at either end they do nothing.
void Database_Browser_Window::On_First_Record_Click()
{
    if (m_grid_model->Has_Row(0))
        Go_To_Grid_Row(0);
}

void Database_Browser_Window::On_Previous_Record_Click()
{
    if (m_grid_model->Has_Row(Grid_Row() - 1))
        Go_To_Grid_Row(Grid_Row() - 1);
}

void Database_Browser_Window::On_Next_Record_Click()
{
    if (m_grid_model->Has_Row(Grid_Row() + 1))
        Go_To_Grid_Row(Grid_Row() + 1);
}

void Database_Browser_Window::On_Last_Record_Click()
{
    const int count = m_grid_model->Count_All();
    if (count > 0)
        Go_To_Grid_Row(count - 1);
}

void Database_Browser_Window::On_Modify_Click()
{
    const int field = 列表框_记录显示->indexOfTopLevelItem(列表框_记录显示->currentItem());
    const std::string value = Controls::Caption(编辑框_记录修改);
    std::string error = G("没有当前记录。");
    // The record shown in the grid, whatever record an export or a search left current.
    const bool saved = m_records && m_records->Go_To(Grid_Row()) && m_records->Write_Field(field, value, &error) &&
                       m_records->Save_Record(&error);
    if (!saved) {
        Dialogs::Message_Box(G("修改数据失败!") + "\n" + error, Dialogs::Warning, G("修改失败"), this);
        return;
    }
    if (QTreeWidgetItem *item = 列表框_记录显示->topLevelItem(field))
        item->setText(1, Codec::To_Unicode(Field_Value_Cell(field)));
    m_grid_model->Row_Changed(Grid_Row());
}

void Database_Browser_Window::On_Find_Keyword_Click()
{
    m_grid_model->Set_Records(nullptr);
    m_records = Record_Source::Open(m_database_path);
    const std::string field = Controls::Caption(组合框_字段显示);
    const std::string keyword = Controls::Caption(编辑框_关键字);
    // The keyword is a pattern with the meaning of LIKE '%keyword%', matched in our own code.
    if (m_records && !m_records->Open_Matching(m_table_name, field, "%" + keyword + "%"))
        m_records->Close_Table();
    Fill_Record_Rows();
    Set_Editing(false);
    编辑框_记录修改->clear();
    const QSignalBlocker blocker(列表框_记录显示);
    列表框_记录显示->clear();
}

Database_Browser_Window::Export_Result Database_Browser_Window::Export_Records(int index, const std::string &path)
{
    std::vector<std::string> labels;
    for (int i = 0; i < 组合框_字段显示->count(); ++i) {
        std::string label = Codec::From_Unicode(组合框_字段显示->itemText(i));
        label.resize(std::max<size_t>(label.size(), 20), ' ');
        labels.push_back(label);
    }
    if (!m_records)
        return Export_Result::Failed;
    std::optional<Atomic_File> file; // made with the first record, so nothing exported writes nothing
    // A record that cannot be read ends the export unwritten: no block of it is ever made up.
    auto write = [&](int record) {
        const std::vector<std::string> *values = m_records->Go_To(record) ? m_records->Record_Values() : nullptr;
        if (!values)
            return false;
        if (!file)
            file.emplace(path);
        return file->Write(Export_Block(record + 1, labels, *values));
    };
    bool written = false;
    if (index >= 0) {
        written = write(index);
    } else {
        const QPointer<Database_Browser_Window> self(this);
        QElapsedTimer since_events;
        since_events.start();
        written = m_records->Has_Record(0);
        for (int k = 0; written && m_records->Has_Record(k); ++k) {
            written = write(k);
            if (since_events.elapsed() >= 30) { // the window stays responsive; its controls are off meanwhile
                Program::Process_Events();
                since_events.restart();
                if (!self || Is_Destroyed())
                    return Export_Result::Failed;
            }
        }
    }
    if (!written || !file || !file->Commit())
        return Export_Result::Failed;
    return m_records->Damaged() ? Export_Result::Partial : Export_Result::Written;
}

void Database_Browser_Window::Export_Click(bool one_record)
{
    Dialogs::File_Request request;
    request.save = true;
    request.title = G("请输入要保存的文件名");
    request.filter = G("文本文件(*.txt)|*.txt");
    request.extension = "txt";
    if (!Dialogs::File_Dialog(request, this))
        return;
    m_exporting = true;
    setEnabled(false);
    const Export_Result exported = Export_Records(one_record ? Grid_Row() : -1, request.file_name);
    setEnabled(true);
    m_exporting = false;
    switch (exported) {
    case Export_Result::Written:
        Dialogs::Message_Box(G("导出记录成功!"), Dialogs::Ok, G("导出成功"), this);
        break;
    case Export_Result::Partial:
        Dialogs::Message_Box(G("导出的记录不完整!\n数据库文件已损坏,只导出了能读出的记录。"), Dialogs::Warning,
                             G("导出不完整"), this);
        break;
    case Export_Result::Failed:
        Dialogs::Message_Box(G("导出记录失败!"), Dialogs::Warning, G("导出失败"), this);
        break;
    }
}

void Database_Browser_Window::On_Export_All_Click() { Export_Click(false); }

void Database_Browser_Window::On_Export_One_Click() { Export_Click(true); }
