#include "sysutils/Database_Browser_Window.h"

#include "common/Process_State.h"
#include "common/Shell_Link.h"
#include "platform/core/Codec.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/record_source/Record_Source.h"
#include "sysutils/Edited_Value.h"
#include "sysutils/Keyword_Search_Bar.h"
#include "sysutils/Record_Export.h"
#include "sysutils/Record_Export_Job.h"
#include "sysutils/Record_Grid_Model.h"
#include "sysutils/Record_Move_Bar.h"
#include "sysutils/Record_Panel.h"
#include "sysutils/Table_Tree_Panel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

namespace {

const char *const Damaged_Text = "数据库文件已损坏,只显示能读出的记录。";
const char *const Locked_Text = "数据库文件正被其他程序使用,有的记录暂时读不出来。";

} // namespace

Database_Browser_Window::Database_Browser_Window(QWidget *parent)
    : Runtime_Window(parent)
    , m_grid_model(new Record_Grid_Model(this))
{
    setWindowTitle(QStringLiteral("数据库浏览器"));
    setWindowIcon(Table_Tree_Panel::File_Icon());
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    m_search_bar = new Keyword_Search_Bar(this);
    m_tables = new Table_Tree_Panel(this);
    m_record_panel = new Record_Panel(this, m_grid_model);
    标签_日期说明 = Controls::Make<QLabel>(this, "标签_日期说明", -5, 444, 673, 24);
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
    connect(m_tables->Open_Button(), &QPushButton::clicked, this, &W::On_Open_Database_Click);
    connect(m_tables->Close_Button(), &QPushButton::clicked, this, &W::On_Close_Database_Click);
    connect(m_tables->Tree(), &QTreeWidget::itemSelectionChanged, this, &W::On_Table_Tree_Selection);
    connect(m_record_panel->Grid()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!m_moving)
            On_Record_Grid_Selection();
    });
    connect(m_record_panel->Field_List(), &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        if (current)
            On_Field_Value_Selection();
    });
    const Record_Move_Bar *bar = m_record_panel->Move_Bar();
    connect(bar->Button(Record_Move_Bar::First), &QPushButton::clicked, this, &W::On_First_Record_Click);
    connect(bar->Button(Record_Move_Bar::Previous), &QPushButton::clicked, this, &W::On_Previous_Record_Click);
    connect(bar->Button(Record_Move_Bar::Next), &QPushButton::clicked, this, &W::On_Next_Record_Click);
    connect(bar->Button(Record_Move_Bar::Last), &QPushButton::clicked, this, &W::On_Last_Record_Click);
    connect(bar->Button(Record_Move_Bar::Export_One), &QPushButton::clicked, this, &W::On_Export_One_Click);
    connect(bar->Button(Record_Move_Bar::Export_All), &QPushButton::clicked, this, &W::On_Export_All_Click);
    connect(m_record_panel->Modify_Button(), &QPushButton::clicked, this, &W::On_Modify_Click);
    connect(m_search_bar->Find_Button(), &QPushButton::clicked, this, &W::On_Find_Keyword_Click);
    connect(m_grid_model, &Record_Grid_Model::Damage_Found, this, &W::On_Damage_Found);
    connect(m_grid_model, &Record_Grid_Model::Recounted, m_record_panel, &Record_Panel::Clear_Record);
    // While another program holds the file locked the status line says so, until a count gets through.
    connect(m_grid_model, &Record_Grid_Model::Lock_Met, this,
            [this] { Controls::Set_Caption(标签_日期说明, G(Locked_Text)); });
    connect(m_grid_model, &Record_Grid_Model::Recounted, this, [this] {
        if (Controls::Caption(标签_日期说明) == G(Locked_Text))
            标签_日期说明->clear();
    });
}

void Database_Browser_Window::On_Window_Created()
{
    // The panels, the status line and (inside the panels) the grid and the editor keep their
    // distances to the window's right and bottom edges.
    using Side = Edge_Anchors::Side;
    m_anchors.Take(this, {{m_search_bar, Side::Width},
                          {m_tables, Side::Height},
                          {m_record_panel, Side::Width},
                          {m_record_panel, Side::Height},
                          {标签_日期说明, Side::Width},
                          {标签_日期说明, Side::Top}});
    m_remembered_field_row = -1;
    m_table_name.clear();
    m_search_bar->Set_Fields({});
    m_grid_model->Set_Columns({});
    Reset_Record_View();
    Bring_To_Front();
}

void Database_Browser_Window::On_Window_Resized()
{
    m_anchors.Apply(this); // nothing before the created handler: the window is shown (and sized) before it runs
}

// A running export is cancelled (its target stays as it was) and ends with the window, without a box.
void Database_Browser_Window::On_Window_Destroy()
{
    if (m_export_job) {
        disconnect(m_export_job, nullptr, this, nullptr);
        m_export_job->Cancel();
    }
    Shell_Link::Close_Standard(m_opening);
}

// Editing off and empty, keyword empty, no field/value rows.
void Database_Browser_Window::Reset_Record_View()
{
    m_search_bar->Keyword_Box()->clear();
    m_record_panel->Clear_Record();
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

// A file whose tables cannot be read shows its root alone (or the tables read), and the reason is told.
void Database_Browser_Window::List_Tables(const std::string &path)
{
    Forget_Damage();
    std::string error;
    const std::unique_ptr<Record_Source> file = Record_Source::Open(path, &error);
    const std::vector<std::string> tables = file ? file->Table_Names(&error) : std::vector<std::string>();
    m_tables->Show_File(path, error.empty() || !tables.empty() ? &tables : nullptr);
    if (error.empty())
        return;
    Controls::Set_Caption(标签_日期说明, error);
    Dialogs::Message_Box(G("打开数据库失败!\n") + error, Dialogs::Warning, G("打开失败"), this);
}

void Database_Browser_Window::On_Table_Tree_Selection()
{
    const std::optional<std::string> table = m_tables->Selected_Table();
    if (!table)
        return;
    m_remembered_field_row = -1;
    m_table_name = *table;
    Open_Table_Fields(m_database_path, m_table_name);
    Fill_Record_Rows();
    Reset_Record_View();
    QComboBox *fields = m_search_bar->Field_Box();
    fields->setCurrentIndex(fields->count() > 0 ? 0 : -1);
}

void Database_Browser_Window::Open_Table_Fields(const std::string &path, const std::string &table)
{
    m_search_bar->Set_Fields({});
    m_grid_model->Set_Columns({});
    m_searched = false;
    if (!m_table_error.empty() && Controls::Caption(标签_日期说明) == m_table_error)
        标签_日期说明->clear();
    std::string &error = m_table_error;
    error.clear();
    m_records = Record_Source::Open(path, &error);
    if (!m_records || !m_records->Open_Table(table, &error)) {
        // no fields, no rows, and the reason
        Controls::Set_Caption(标签_日期说明, error);
        Dialogs::Message_Box(G("打开表失败!\n") + error, Dialogs::Warning, G("打开失败"), this);
        return;
    }
    std::vector<std::string> titles;
    for (int i = 0; i < m_records->Field_Count(); ++i)
        titles.push_back(m_records->Field_Name(i));
    m_search_bar->Set_Fields(titles);
    m_grid_model->Set_Columns(titles);
    for (int i = 0; i < m_grid_model->columnCount(); ++i)
        m_record_panel->Grid()->setColumnWidth(i, 100);
}

void Database_Browser_Window::Fill_Record_Rows() { m_grid_model->Set_Records(m_records.get()); }

void Database_Browser_Window::On_Close_Database_Click()
{
    m_database_path = " ";
    m_tables->Clear();
    m_search_bar->Set_Fields({});
    m_grid_model->Set_Columns({});
    m_record_panel->Close_Record();
    m_records.reset();
    Forget_Damage();
}

int Database_Browser_Window::Grid_Row() const { return m_record_panel->Grid_Row(); }

// Cell 1 of the field/value list: the value as a one-line cell shows it.
std::string Database_Browser_Window::Field_Value_Cell(int field)
{
    return m_records ? m_records->Cell_Text(Grid_Row(), field) : std::string();
}

void Database_Browser_Window::On_Record_Grid_Selection()
{
    QTreeWidget *list = m_record_panel->Field_List();
    const QSignalBlocker blocker(list);
    list->clear();
    if (!m_records || !m_records->Go_To(Grid_Row())) {
        m_record_panel->Clear_Editor();
        return;
    }
    for (int c = 0; c < m_grid_model->columnCount(); ++c)
        m_record_panel->Add_Field(m_grid_model->Column_Title(c), Field_Value_Cell(c));
    const int remembered = m_remembered_field_row;
    if (remembered >= 0 && remembered < list->topLevelItemCount()) {
        list->setCurrentItem(list->topLevelItem(remembered));
        On_Field_Value_Selection();
    } else {
        m_record_panel->Clear_Editor();
    }
}

void Database_Browser_Window::On_Field_Value_Selection()
{
    const int field = m_record_panel->Field_Row();
    if (field < 0 || !m_records || !m_records->Go_To(Grid_Row()))
        return;
    // Bytes are shown described and cannot be edited as text.
    const bool bytes = m_records->Field_Kind(field) == Record_Source::Value_Kind::Blob;
    m_record_panel->Set_Editing(!bytes);
    m_record_panel->Editor()->setReadOnly(bytes);
    Load_Editor(m_records->Field_Text(field));
    m_remembered_field_row = field;
}

// The grid's current row becomes row (which exists), then the record view runs.
void Database_Browser_Window::Go_To_Grid_Row(int row)
{
    m_moving = true;
    m_record_panel->Grid()->setCurrentIndex(m_grid_model->index(row, 0));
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

// The editor shows the value, a long one only in its first Editor_Limit characters (laying out
// megabytes would hold the window for seconds): the status line says so, and a save keeps the
// part not shown as it is. What the editor gives back right away is kept to tell what was typed.
void Database_Browser_Window::Load_Editor(const std::string &value)
{
    QPlainTextEdit *editor = m_record_panel->Editor();
    QString text = Codec::To_Unicode(value);
    qsizetype shown = std::min(text.size(), Editor_Limit);
    if (shown < text.size() && text[shown - 1].isHighSurrogate())
        --shown;
    m_editor_rest = text.mid(shown);
    text.truncate(shown);
    editor->setPlainText(text);
    m_editor_stored = value;
    m_editor_head = text;
    m_editor_shown = editor->toPlainText();
    if (!m_long_value_told.empty() && Controls::Caption(标签_日期说明) == m_long_value_told)
        标签_日期说明->clear();
    m_long_value_told.clear();
    if (m_editor_rest.isEmpty())
        return;
    m_long_value_told = Codec::From_Unicode(
        QStringLiteral("这个值有 %1 个字符,编辑框只显示前 %2 个字符;修改只改动显示的部分,后面的部分保持不变。")
            .arg(text.size() + m_editor_rest.size())
            .arg(shown));
    Controls::Set_Caption(标签_日期说明, m_long_value_told);
}

// The value to store: the loaded value with only what was typed changed (the editor gives line
// breaks and no-break spaces back in its own form), and the part not shown after it.
std::string Database_Browser_Window::Edited_Text() const
{
    const QString now = m_record_panel->Editor()->toPlainText();
    if (now == m_editor_shown)
        return m_editor_stored;
    return Codec::From_Unicode(Edited_Value::Merge(m_editor_head, m_editor_shown, now) + m_editor_rest);
}

void Database_Browser_Window::On_Modify_Click()
{
    const int field = m_record_panel->Field_Row();
    const std::string value = Edited_Text();
    std::string error = G("没有当前记录。");
    // The record shown in the grid, whatever record an export or a search left current.
    const bool saved = m_records && m_records->Go_To(Grid_Row()) && m_records->Write_Field(field, value, &error) &&
                       m_records->Save_Record(&error);
    if (!saved) {
        Dialogs::Message_Box(G("修改数据失败!") + "\n" + error, Dialogs::Warning, G("修改失败"), this);
        return;
    }
    m_record_panel->Set_Field_Value(field, Field_Value_Cell(field));
    m_grid_model->Row_Changed(Grid_Row());
    if (!m_editor_rest.isEmpty()) { // shown again from its start, with the part not shown
        Load_Editor(m_records->Field_Text(field));
        return;
    }
    m_editor_stored = m_records->Field_Text(field); // as stored; the editor keeps what was typed
    m_editor_head = Codec::To_Unicode(m_editor_stored);
    m_editor_shown = m_record_panel->Editor()->toPlainText();
}

// A search that cannot start (the file locked by another program, the table gone) says why and
// leaves the grid as it was.
void Database_Browser_Window::On_Find_Keyword_Click()
{
    const std::string field = Controls::Caption(m_search_bar->Field_Box());
    const std::string keyword = Controls::Caption(m_search_bar->Keyword_Box());
    // The keyword is a pattern with the meaning of LIKE '%keyword%', matched in our own code.
    const std::string pattern = "%" + keyword + "%";
    std::string error;
    std::unique_ptr<Record_Source> records = Record_Source::Open(m_database_path, &error);
    if (!records || !records->Open_Matching(m_table_name, field, pattern, &error)) {
        Dialogs::Message_Box(G("查找失败!\n") + error, Dialogs::Warning, G("查找失败"), this);
        return;
    }
    m_grid_model->Set_Records(nullptr);
    m_records = std::move(records);
    m_searched = true;
    m_search_field = field;
    m_search_pattern = pattern;
    Fill_Record_Rows();
    m_record_panel->Clear_Record();
}

Database_Browser_Window::Export_Result Database_Browser_Window::Export_Records(int index, const std::string &path)
{
    if (!m_records || index < 0)
        return Export_Result::Failed;
    return Record_Export::Write(*m_records, m_search_bar->Fields(), index, path, [] { return true; });
}

// Every record goes to the file on a job of its own: the window answers meanwhile, its controls
// off, and quitting asks about the export and cancels it.
void Database_Browser_Window::Start_Export(const std::string &path)
{
    if (!m_records || m_records->Field_Count() == 0) {
        Show_Export_Result(Export_Result::Failed);
        return;
    }
    Record_Export_Job::Record_Set records {m_database_path, m_table_name, m_searched, m_search_field, m_search_pattern};
    auto *job = new Record_Export_Job(std::move(records), m_search_bar->Fields(), path, this);
    m_export_job = job;
    connect(job, &Record_Export_Job::Finished, this, [this, job](Export_Result result, bool cancelled) {
        job->deleteLater();
        m_export_job = nullptr;
        setEnabled(true);
        if (!cancelled) // ended by quitting: no box
            Show_Export_Result(result);
    });
    if (!job->Start()) {
        delete job;
        m_export_job = nullptr;
        Show_Export_Result(Export_Result::Failed);
        return;
    }
    setEnabled(false);
}

void Database_Browser_Window::Show_Export_Result(Export_Result result)
{
    switch (result) {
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

void Database_Browser_Window::Export_Click(bool one_record)
{
    Dialogs::File_Request request;
    request.save = true;
    request.title = G("请输入要保存的文件名");
    request.filter = G("文本文件(*.txt)|*.txt");
    request.extension = "txt";
    if (!Dialogs::File_Dialog(request, this))
        return;
    if (one_record && Grid_Row() >= 0) // with no current row, every record
        Show_Export_Result(Export_Records(Grid_Row(), request.file_name));
    else
        Start_Export(request.file_name);
}

void Database_Browser_Window::On_Export_All_Click() { Export_Click(false); }

void Database_Browser_Window::On_Export_One_Click() { Export_Click(true); }
