#include "platform/gui/Dialogs.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Ui_Thread.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QSpacerItem>
#include <QTreeView>

#include <algorithm>
#include <deque>
#include <limits>
#include <mutex>

namespace {

struct Script
{
    std::mutex mutex;
    bool enabled = false;
    std::deque<int> messages;
    std::deque<std::optional<std::string>> texts;
    std::vector<Dialog_Script::Shown> shown;
    int beeps = 0;
};

Script &The_Script()
{
    static Script script;
    return script;
}

/** Records a box in script mode; false when boxes are really shown. */
bool Scripted(const Dialog_Script::Shown &box)
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    if (!s.enabled)
        return false;
    s.shown.push_back(box);
    return true;
}

int Next_Message_Answer()
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    if (s.messages.empty())
        return Dialogs::Result_Ok;
    int answer = s.messages.front();
    s.messages.pop_front();
    return answer;
}

std::optional<std::string> Next_Text_Answer()
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    if (s.texts.empty())
        return std::nullopt;
    auto answer = s.texts.front();
    s.texts.pop_front();
    return answer;
}

/** The window a box belongs to: parent while it still exists and is shown, else none, or without parent the active window. */
QWidget *Owner(const QPointer<QWidget> &parent)
{
    if (parent) // the box of a hidden window opens centred on the screen, not where the window would be
        return parent->window()->isVisible() ? parent.data() : nullptr;
    return QApplication::activeWindow();
}

/**
 * A message box sizes itself by its text and buttons, so a short text leaves the window manager
 * too little room for the title. A spacer under the text keeps the box as wide as the title in
 * a bold title font plus the window icon and the three title-bar buttons.
 */
void Make_Room_For_Title(QMessageBox &box, const QString &title)
{
    constexpr int Title_Bar_Controls = 170;
    auto *layout = qobject_cast<QGridLayout *>(box.layout());
    if (!layout)
        return;
    QFont title_font = box.font();
    title_font.setBold(true);
    const int width = QFontMetrics(title_font).horizontalAdvance(title) * 5 / 4 + Title_Bar_Controls;
    layout->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), layout->rowCount(), 0, 1,
                    layout->columnCount());
}

int Show_Message_Box(const QString &text, int flags, const QString &title, const QPointer<QWidget> &parent)
{
    QMessageBox box(Owner(parent));
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText); // texts carry file names and server replies, never markup
    box.setText(text);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    if (flags == Dialogs::Yes_No || flags == Dialogs::Yes_No_Cancel) {
        box.setIcon(QMessageBox::Question);
        auto buttons = QMessageBox::Yes | QMessageBox::No;
        if (flags == Dialogs::Yes_No_Cancel)
            buttons |= QMessageBox::Cancel;
        box.setStandardButtons(buttons);
    } else {
        box.setIcon(flags == Dialogs::Warning ? QMessageBox::Warning : QMessageBox::NoIcon);
        box.setStandardButtons(QMessageBox::Ok);
    }
    Make_Room_For_Title(box, title);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Dialogs::Result_Yes;
    case QMessageBox::No:
        return Dialogs::Result_No;
    default:
        return Dialogs::Result_Ok;
    }
}

/** "Text (*.txt)|*.txt;*.log|All|*.*" becomes Qt's "Text (*.txt) (*.txt *.log);;All (*)". */
QString Qt_Filter(std::string_view filter)
{
    QStringList parts = Codec::To_Unicode(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts[i + 1].split(';', Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            if (pattern.trimmed() == QLatin1String("*.*"))
                pattern = QStringLiteral("*"); // every name, also one without a dot
        out << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return out.join(";;");
}

/**
 * The size, type and date columns of a file dialog in Chinese whatever the machine's locale:
 * the file model formats them with the system's locale and names folders in English.
 */
class Chinese_File_Columns final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files || index.column() == 0)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const QLocale chinese(QLocale::Chinese, QLocale::China);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case 1:
            return folder ? QString() : chinese.formattedDataSize(files->size(source));
        case 2:
            return folder ? QStringLiteral("文件夹") : QIdentityProxyModel::data(index, role);
        case 3:
            return chinese.toString(files->lastModified(source), QLocale::ShortFormat);
        default:
            return QIdentityProxyModel::data(index, role);
        }
    }
};

/** A file dialog large enough, with its size, type and date columns in Chinese and as wide as what they show. */
void Set_Up_File_View(QFileDialog &dialog)
{
    dialog.setProxyModel(new Chinese_File_Columns(&dialog));
    dialog.resize(std::max(dialog.width(), 720), std::max(dialog.height(), 440));
    auto *view = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    QHeaderView *header = view->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

} // namespace

namespace Dialogs {

// Once quitting has begun nobody may be asked anything: a box would hold the quit for as long as
// nobody answers. Each box and dialog then gives the answer of a cancel without opening.

int Message_Box(std::string_view text, int flags, std::string_view title, QWidget *parent)
{
    if (Running_Work::Quitting())
        return Result_Cancel;
    if (Scripted({"message", std::string(text), std::string(title), flags}))
        return Next_Message_Answer();
    int result = Result_Ok;
    QPointer<QWidget> owner(parent); // a worker's window may be gone when the UI thread gets to it
    QString qtext = Codec::To_Unicode(text), qtitle = Codec::To_Unicode(title);
    Ui_Thread::Run([&] {
        if (!Running_Work::Quitting())
            result = Show_Message_Box(qtext, flags, qtitle, owner);
    });
    return result;
}

std::optional<std::string> Input_Box(std::string_view prompt, std::string_view title, std::string_view initial,
                                     QWidget *parent)
{
    if (Running_Work::Quitting())
        return std::nullopt;
    if (Scripted({"input", std::string(prompt), std::string(title), 0}))
        return Next_Text_Answer();
    std::optional<std::string> result;
    QPointer<QWidget> owner(parent);
    Ui_Thread::Run([&] {
        if (Running_Work::Quitting())
            return;
        QInputDialog dialog(Owner(owner));
        dialog.setWindowTitle(Codec::To_Unicode(title));
        dialog.setLabelText(Codec::To_Unicode(prompt));
        dialog.setInputMode(QInputDialog::TextInput);
        for (QLineEdit *edit : dialog.findChildren<QLineEdit *>())
            edit->setMaxLength(std::numeric_limits<int>::max()); // the initial text is never cut
        dialog.setTextValue(Codec::To_Unicode(initial));
        if (dialog.exec() == QDialog::Accepted)
            result = Codec::From_Unicode(dialog.textValue());
    });
    return result;
}

bool File_Dialog(File_Request &request, QWidget *parent)
{
    if (Running_Work::Quitting())
        return false;
    if (Scripted({"file", request.filter, request.title, request.save ? 1 : 0})) {
        auto answer = Next_Text_Answer();
        if (answer)
            request.file_name = *answer;
        return answer.has_value();
    }
    bool confirmed = false;
    QPointer<QWidget> owner(parent);
    Ui_Thread::Run([&] {
        if (Running_Work::Quitting())
            return;
        QFileDialog dialog(Owner(owner), Codec::To_Unicode(request.title));
        dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        dialog.setNameFilter(Qt_Filter(request.filter));
        dialog.setDefaultSuffix(Codec::To_Unicode(request.extension));
        Set_Up_File_View(dialog);
        if (!request.file_name.empty())
            dialog.selectFile(QString::fromStdString(Files::Native_Path(request.file_name).string()));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            request.file_name = Codec::From_Unicode(dialog.selectedFiles().first());
            confirmed = true;
        }
    });
    return confirmed;
}

std::optional<std::string> Browse_Folder(std::string_view title, QWidget *parent)
{
    if (Running_Work::Quitting())
        return std::nullopt;
    if (Scripted({"folder", {}, std::string(title), 0}))
        return Next_Text_Answer();
    std::optional<std::string> folder;
    QPointer<QWidget> owner(parent);
    Ui_Thread::Run([&] {
        if (Running_Work::Quitting())
            return;
        QFileDialog dialog(Owner(owner), Codec::To_Unicode(title));
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        Set_Up_File_View(dialog);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            folder = Codec::From_Unicode(dialog.selectedFiles().first());
    });
    return folder;
}

void Beep()
{
    Script &s = The_Script();
    {
        std::lock_guard lock(s.mutex);
        if (s.enabled) {
            ++s.beeps;
            return;
        }
    }
    Ui_Thread::Run([] { QApplication::beep(); });
}

} // namespace Dialogs

namespace Dialog_Script {

void Enable(bool on)
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    s.enabled = on;
    s.messages.clear();
    s.texts.clear();
    s.shown.clear();
    s.beeps = 0;
}

bool Enabled()
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    return s.enabled;
}

void Answer_Message(int result)
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    s.messages.push_back(result);
}

void Answer_Text(std::optional<std::string> text)
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    s.texts.push_back(std::move(text));
}

std::vector<Shown> Take_Shown()
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.shown, {});
}

int Take_Beeps()
{
    Script &s = The_Script();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.beeps, 0);
}

} // namespace Dialog_Script
