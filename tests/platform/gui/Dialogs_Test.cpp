/*
 * Tests the dialog front in two modes. In the Scripted fixture, Dialog_Script records each box
 * instead of opening it and answers from a queue filled beforehand. In the other tests a real Qt
 * box opens, and a timer or single-shot callback finds the active modal widget and answers it from
 * inside its own event loop. Further tests check that Ui_Thread runs work on the UI thread and
 * drops work whose target was deleted. They also check that every box answers as cancelled once
 * Running_Work is quitting, and that standard buttons and file-dialog columns show Chinese text.
 */
#include "platform/core/Codec.h"
#include "platform/core/Running_Work.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Translations.h"
#include "platform/gui/Ui_Thread.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <thread>

namespace {

// Scripting is switched on for each test and off afterwards, so tests outside this fixture open
// real boxes.
struct Scripted : ::testing::Test
{
    void SetUp() override { Dialog_Script::Enable(); }
    void TearDown() override { Dialog_Script::Enable(false); }
};

} // namespace

// The box is answered with the queued Result_Yes, and the value expected back for it is 5.
TEST_F(Scripted, MessageBoxRecordsAndAnswersFromAnyThread)
{
    Dialog_Script::Answer_Message(Dialogs::Result_Yes);
    EXPECT_EQ(Dialogs::Message_Box(G("确定删除吗?"), Dialogs::Yes_No, G("提示")), 5);
    int from_worker = 0;
    // No scripted answer is left for this box, so it gets the default answer of 1 even though it
    // is asked from another thread.
    std::thread worker([&] { from_worker = Dialogs::Message_Box("done", Dialogs::Warning, "t"); });
    worker.join();
    EXPECT_EQ(from_worker, 1) << "an unscripted box is answered OK";
    // Take_Shown hands back the record and empties it, so the second call finds nothing. The
    // recorded flags are the ones each call passed.
    auto shown = Dialog_Script::Take_Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, G("确定删除吗?"));
    EXPECT_EQ(shown[0].title, G("提示"));
    EXPECT_EQ(shown[0].flags, 0x24);
    EXPECT_EQ(shown[1].flags, 0x30);
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty());
}

TEST_F(Scripted, InputAndFileDialogs)
{
    // Answers are taken in the order they were queued: the first Input_Box gets the text and the
    // second gets nullopt, as if cancelled.
    Dialog_Script::Answer_Text(G("新分类"));
    Dialog_Script::Answer_Text(std::nullopt);
    EXPECT_EQ(Dialogs::Input_Box("name?"), G("新分类"));
    EXPECT_EQ(Dialogs::Input_Box("name?"), std::nullopt);

    Dialogs::File_Request request {true, "save", "a.txt", "Text|*.txt", "txt"};
    Dialog_Script::Answer_Text("/tmp/b.txt");
    EXPECT_TRUE(Dialogs::File_Dialog(request));
    EXPECT_EQ(request.file_name, "/tmp/b.txt");
    // With the queue empty the file dialog counts as cancelled: it returns false and leaves
    // file_name as it was.
    EXPECT_FALSE(Dialogs::File_Dialog(request));
    EXPECT_EQ(request.file_name, "/tmp/b.txt") << "a cancelled dialog leaves the name";
    Dialog_Script::Answer_Text(G("日记"));
    EXPECT_EQ(Dialogs::Browse_Folder("pick"), G("日记"));
    EXPECT_EQ(Dialogs::Browse_Folder("pick"), std::nullopt) << "cancelled";
    Dialogs::Beep();
    EXPECT_EQ(Dialog_Script::Take_Beeps(), 1);
    // The six recorded dialogs are two input boxes, two file dialogs and two folder browsers. The
    // beep is counted apart from them.
    EXPECT_EQ(Dialog_Script::Take_Shown().size(), 6u);
}

// Once quitting has begun nobody is asked anything: every kind of box and dialog answers as if
// cancelled, from any thread, without opening and without taking an answer meant for a later one.
TEST_F(Scripted, WhileQuittingEveryBoxAndDialogAnswersCancelWithoutOpening)
{
    // The registration is released only inside the callback given to Wait_All, so every question
    // below is asked while quitting is under way, as the ASSERT checks.
    auto work = std::make_unique<Running_Work::Registration>("work", [] {});
    // Two answers of each kind are queued, one for each thread's questions. The end of the test
    // checks that they are still waiting, unconsumed.
    for (int i = 0; i < 2; ++i) {
        Dialog_Script::Answer_Message(Dialogs::Result_Yes);
        Dialog_Script::Answer_Text("typed");
    }
    struct Answers
    {
        int message = 0;
        // The starting values differ from the expected results, so a call that never assigned its
        // answer would show up.
        std::optional<std::string> input = "unset", folder = "unset";
        bool file_chosen = true;
    };
    const auto ask = [](Answers &answers) {
        answers.message = Dialogs::Message_Box("asked while quitting", Dialogs::Yes_No_Cancel);
        answers.input = Dialogs::Input_Box("asked while quitting");
        Dialogs::File_Request request {false, "open", "", "All|*", ""};
        answers.file_chosen = Dialogs::File_Dialog(request);
        answers.folder = Dialogs::Browse_Folder("asked while quitting");
    };
    Answers on_ui, on_worker;
    // Cancel_All starts the quit that the callback sees through Quitting.
    Running_Work::Cancel_All();
    EXPECT_TRUE(Running_Work::Wait_All(60000, [&] {
        ASSERT_TRUE(Running_Work::Quitting());
        ask(on_ui);
        std::thread worker([&] { ask(on_worker); });
        worker.join();
        work.reset();
    }));
    // The UI thread and the worker must both have been answered as cancelled.
    for (const Answers &answers : {on_ui, on_worker}) {
        EXPECT_EQ(answers.message, Dialogs::Result_Cancel);
        EXPECT_EQ(answers.input, std::nullopt);
        EXPECT_FALSE(answers.file_chosen);
        EXPECT_EQ(answers.folder, std::nullopt);
    }
    EXPECT_TRUE(Dialog_Script::Take_Shown().empty()) << "no box opened while quitting";

    // Once Wait_All has returned the quit is over, and the next two boxes take the answers queued
    // at the start. This proves that none were taken while quitting.
    EXPECT_FALSE(Running_Work::Quitting());
    EXPECT_EQ(Dialogs::Message_Box("after the quit was called off", Dialogs::Yes_No), Dialogs::Result_Yes);
    EXPECT_EQ(Dialogs::Input_Box("after the quit was called off"), "typed");
}

// Every 20 ms the timer clicks No on whichever message box is the active modal widget. qWaitFor
// keeps the UI thread processing events, so the box the worker asked for can appear. No is
// expected to give 6.
TEST(Dialogs, RealMessageBoxFromAWorkerRunsOnTheUiThread)
{
    // Answer the real box from inside its own event loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::No)->click();
    });
    answer.start(20);
    int result = 0;
    std::thread worker([&] { result = Dialogs::Message_Box("really?", Dialogs::Yes_No_Cancel, "t"); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != 0; }, 60000));
    worker.join();
    EXPECT_EQ(result, 6);
}

TEST(Ui_Thread, WorkRunsOnTheUiThreadAndIsDroppedWhenTheTargetIsGone)
{
    // Only the QPointer guard is passed to Run, so the third call can see that the object is gone.
    auto *target = new QObject;
    QPointer<QObject> guard(target);
    bool on_ui = false, ran_after_delete = true;
    std::atomic_bool finished = false;
    std::thread worker([&] {
        Ui_Thread::Run(guard, [&] { on_ui = Ui_Thread::Is_Ui_Thread(); });
        Ui_Thread::Run(guard, [&] { delete target; });
        // The second call deleted the target, so this call is expected to return false without
        // running its work.
        ran_after_delete = Ui_Thread::Run(guard, [] {});
        finished = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished.load(); }, 60000));
    worker.join();
    EXPECT_TRUE(on_ui);
    EXPECT_FALSE(ran_after_delete);
}

// For each set of flags, a single-shot callback reads the open box and then clicks the first of
// Cancel, No and Ok that it has. Yes_No has no Cancel button, so No is clicked and 6 is expected.
// Every other case expects 1.
TEST(Dialogs, RealBoxesShowTheirFlagsAndTheTextAsItIs)
{
    struct Case
    {
        int flags;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    } cases[] = {
        {Dialogs::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {Dialogs::Warning, QMessageBox::Warning, QMessageBox::Ok},
        {Dialogs::Yes_No, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No},
        {Dialogs::Yes_No_Cancel, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
    };
    for (const Case &c : cases) {
        // Each starting value is unlike anything expected, so a callback that found no box fails
        // the checks.
        QMessageBox::Icon icon = QMessageBox::Critical;
        QMessageBox::StandardButtons buttons;
        QString shown_text, title;
        Qt::TextFormat format = Qt::RichText;
        QTimer::singleShot(20, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            icon = box->icon();
            buttons = box->standardButtons();
            shown_text = box->text();
            title = box->windowTitle();
            format = box->textFormat();
            for (auto answer : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
                if (QAbstractButton *button = box->button(answer)) {
                    button->click();
                    break;
                }
        });
        // The text holds unbalanced markup, which must reach the box and be shown character for
        // character.
        int result = Dialogs::Message_Box(G("<b>文件</b> a<b>.txt"), c.flags, G("标题"));
        EXPECT_EQ(icon, c.icon) << c.flags;
        EXPECT_EQ(buttons, c.buttons) << c.flags;
        EXPECT_EQ(Codec::From_Unicode(shown_text), G("<b>文件</b> a<b>.txt"));
        EXPECT_EQ(Codec::From_Unicode(title), G("标题"));
        EXPECT_EQ(format, Qt::PlainText) << "outside text is shown as typed, never as markup";
        EXPECT_EQ(result, c.flags == Dialogs::Yes_No ? 6 : 1) << c.flags;
    }
}

// An input box's text and a control's edit box hold text of any length (a line edit cuts at 32,767).
TEST(Boxes, AnEditBoxAndTheInputBoxNeverCutALongText)
{
    // The text is 100,000 characters long, beyond the 32,767 at which a line edit cuts.
    const std::string long_text(100000, 'a');
    QWidget window;
    QLineEdit *edit = Controls::Make<QLineEdit>(&window, "编辑框", 0, 0, 100, 20);
    Controls::Set_Caption(edit, long_text);
    EXPECT_EQ(Controls::Caption(edit).size(), long_text.size());

    qsizetype shown = 0;
    QTimer::singleShot(20, [&] {
        auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = dialog->textValue().size();
        dialog->accept();
    });
    // The input box opens with the long text already in it, and the callback records its length
    // before accepting.
    const std::optional<std::string> typed = Dialogs::Input_Box(G("名称"), G("标题"), long_text);
    EXPECT_EQ(shown, qsizetype(long_text.size()));
    EXPECT_EQ(typed, long_text);
}

// Called on the UI thread, Run runs the work at once instead of waiting for itself.
TEST(Ui_Thread, RunsAtOnceOnTheUiThreadAndPostedWorkIsDroppedWithItsTarget)
{
    bool ran = false;
    EXPECT_TRUE(Ui_Thread::Run([&] { ran = true; })) << "no wait for itself";
    EXPECT_TRUE(ran);

    auto *target = new QObject;
    int posted = 0;
    Ui_Thread::Post(target, [&] { ++posted; });
    Ui_Thread::Post(target, [&] { ++posted; });
    // Both posts to the deleted target are dropped, so only the +10 posted to kept runs when
    // processEvents delivers the queue.
    delete target;
    auto *kept = new QObject;
    Ui_Thread::Post(kept, [&] { posted += 10; });
    QCoreApplication::processEvents();
    EXPECT_EQ(posted, 10);
    delete kept;
}

// The filter deletes the window when the first MetaCall reaches the application object, which is
// the worker's request. The box must still open, and the worker must get OK (1).
TEST(Dialogs, ABoxFromAWorkerOutlivesTheWindowThatAskedForIt)
{
    // The window goes the moment the worker's request reaches the UI thread, before it is run.
    struct Delete_On_Request final : QObject
    {
        QPointer<QWidget> window;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (watched == QCoreApplication::instance() && event->type() == QEvent::MetaCall)
                delete window.data();
            return false;
        }
    } window_end;
    window_end.window = new QWidget;
    window_end.window->show();
    QCoreApplication::instance()->installEventFilter(&window_end);
    std::atomic_int result = 0;
    // The window pointer is copied before the deletion and passed to Message_Box as the parent
    // that is about to disappear.
    std::thread worker(
        [&, window = window_end.window.data()] { result = Dialogs::Message_Box("done", Dialogs::Ok, "t", window); });
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, &answer, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    answer.start(20);
    EXPECT_TRUE(QTest::qWaitFor([&] { return result != 0; }, 60000));
    worker.join();
    QCoreApplication::instance()->removeEventFilter(&window_end);
    EXPECT_TRUE(window_end.window.isNull()) << "the window was still there when the box was asked for";
    EXPECT_EQ(result, 1);
}

// The filter is read as label|patterns pairs. ';' between patterns becomes a space, and "*.*"
// becomes "*".
TEST(Dialogs, RealFileDialogTakesTheFilterPairsAndAllFilesMeansEveryName)
{
    QStringList filters;
    QString title;
    QTimer::singleShot(20, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            filters = dialog->nameFilters();
            title = dialog->windowTitle();
            dialog->reject();
        }
    });
    Dialogs::File_Request request;
    request.title = G("打开");
    request.filter = G("文本文件(*.txt)|*.txt;*.log|所有文件(*.*)|*.*");
    EXPECT_FALSE(Dialogs::File_Dialog(request));
    EXPECT_EQ(Codec::From_Unicode(title), G("打开"));
    EXPECT_EQ(filters, (QStringList {QString::fromUtf8("文本文件(*.txt) (*.txt *.log)"),
                                     QString::fromUtf8("所有文件(*.*) (*)")}))
        << "\"*.*\" also shows names without a dot";
}

TEST(Dialogs, StandardButtonsSpeakChinese)
{
    // This test needs Qt's Chinese translation files installed on the machine. The '&' is removed
    // from the Yes text to drop its shortcut marker.
    ASSERT_TRUE(Translations::Install_Chinese()) << "Qt's Chinese translations are not installed";
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Ok | QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    EXPECT_EQ(box.button(QMessageBox::Ok)->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove('&'), QString::fromUtf8("是(Y)"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QString::fromUtf8("取消"));
}

TEST(Controls, LabelCaptionsAreShownAsPlainText)
{
    QLabel label;
    label.setText(QStringLiteral("program text"));
    Controls::Set_Caption(&label, "<b>memo</b> <img src=x>");
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_EQ(Controls::Caption(&label), "<b>memo</b> <img src=x>");
}

TEST(Dialogs, FileDialogColumnsSpeakChineseWhateverTheMachinesLocale)
{
    // The folder holds one subfolder and one 100-byte file, so the dialog's view is expected to
    // show exactly two rows.
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("sub")));
    QFile file(folder.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(QByteArray(100, 'x')) == 100);
    file.close();
    QStringList folder_row, file_row;
    QTimer::singleShot(20, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        auto *view = dialog ? dialog->findChild<QTreeView *>(QStringLiteral("treeView")) : nullptr;
        if (!view)
            return;
        // row_of waits until both rows have loaded, then takes columns 1 to 3 of the named row:
        // size, type and date, in that order.
        auto row_of = [view](const QString &name) {
            QStringList texts;
            QAbstractItemModel *model = view->model();
            if (!QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) == 2; }, 60000))
                return texts;
            for (int row = 0; row < 2; ++row)
                if (model->index(row, 0, view->rootIndex()).data().toString() == name)
                    for (int column = 1; column < 4; ++column)
                        texts << model->index(row, column, view->rootIndex()).data().toString();
            return texts;
        };
        folder_row = row_of(QStringLiteral("sub"));
        file_row = row_of(QStringLiteral("a.txt"));
        dialog->reject();
    });
    Dialogs::File_Request request;
    request.title = "t";
    request.filter = "All|*.*";
    request.file_name = Codec::From_Unicode(folder.filePath(QStringLiteral("a.txt")));
    Dialogs::File_Dialog(request);
    // The expected date is the file's modification time in China's short format, whatever locale
    // the machine uses.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString modified = chinese.toString(QFileInfo(file).lastModified(), QLocale::ShortFormat);
    ASSERT_EQ(folder_row.size(), 3);
    EXPECT_EQ(folder_row[1], QStringLiteral("文件夹"));
    ASSERT_EQ(file_row.size(), 3);
    EXPECT_EQ(file_row[0], QStringLiteral("100 字节"));
    EXPECT_EQ(file_row[2], modified);
}

TEST(Dialogs, AMessageBoxIsWideEnoughForItsTitle)
{
    for (const char *title : {"导出失败", "恢复注册表成功", "t"}) {
        int width = 0;
        QTimer::singleShot(20, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                width = box->width();
                box->button(QMessageBox::Ok)->click();
            }
        });
        Dialogs::Message_Box("ok", Dialogs::Ok, G(title));
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The box must be at least as wide as the title drawn in bold plus 150 pixels.
        EXPECT_GE(width, QFontMetrics(bold).horizontalAdvance(QString::fromUtf8(title)) + 150) << title;
    }
}
