#include "platform/html_view/Html_View.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/core/Module_Loader.h"
#include "platform/gui/Dialogs.h"
#include "platform/html_view/Html_Engine.h"
#include "platform/html_view/Web_Address.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QOpenGLContext>

#include <unistd.h>

// Exported by Qt GUI (declared only in its private headers): the context that every OpenGL
// context of the process shares with, which the browser engine needs.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
Q_GUI_EXPORT QOpenGLContext *qt_gl_global_share_context();

// The digest of the module file the build made (written at build time).
extern const char Html_Engine_Digest[];

namespace {

const char *Engine_Library = "libzanto_html_engine.so";

/**
 * The engine needs one OpenGL context that all others share. Asking for that before the
 * application starts (Qt::AA_ShareOpenGLContexts) would load the OpenGL driver at every start, so
 * it is made here, just before the engine is first loaded; windows created from now on share it.
 */
void Prepare_Context_Sharing()
{
    if (qt_gl_global_share_context())
        return;
    auto *context = new QOpenGLContext(QCoreApplication::instance());
    context->create(); // without OpenGL (headless) the engine draws in software all the same
    qt_gl_set_global_share_context(context);
    // Qt warns that this belongs before the application; set now, it still makes the windows
    // created from here on share with the context above, which the engine's drawing relies on.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

/** The engine module's entry point, loaded once; nothing when it cannot be loaded (why then says why). */
Create_Html_Engine *Engine_Factory(QString &why)
{
    static QString failure;
    static Create_Html_Engine *factory = [] {
        Prepare_Context_Sharing();
        const Module_Loader::Contract contract {Engine_Library, Html_Engine_Version_Symbol, Html_Engine_Version,
                                                Create_Html_Engine_Symbol, Html_Engine_Digest};
        std::string error;
        const std::optional<void *> entry = Module_Loader::Load(contract, &error);
        failure = Codec::To_Unicode(error);
        return entry ? reinterpret_cast<Create_Html_Engine *>(*entry) : nullptr;
    }();
    why = failure;
    return factory;
}

/**
 * The engine ends the whole process when it starts as root with its sandbox on; as root it runs
 * only when the sandbox was switched off on purpose (QTWEBENGINE_DISABLE_SANDBOX).
 */
bool Engine_May_Start() { return geteuid() != 0 || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"); }

/** What the view shows in place of pages when the engine cannot run. */
void Show_Not_Running(QWidget *view, const QString &why)
{
    auto *label = new QLabel(why, view);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setGeometry(view->rect());
    label->setAutoFillBackground(true);
}

} // namespace

Html_View::Html_View(QWidget *parent)
    : QWidget(parent)
{
    if (!Engine_May_Start()) {
        Show_Not_Running(this, QStringLiteral("网页浏览器不能以 root 身份运行。"));
        return;
    }
    QString why;
    Create_Html_Engine *create = Engine_Factory(why);
    if (!create) {
        Show_Not_Running(this, QStringLiteral("网页浏览器没有安装。\n") + why);
        return;
    }
    Html_Engine::Notices notices;
    notices.status_changed = [this] { Q_EMIT Status_Changed(); };
    notices.load_finished = [this] { Q_EMIT Load_Finished(); };
    notices.ask_save_path = [this](const QString &suggested) { return Ask_Save_Path(suggested); };
    m_engine = create(this, notices);
    if (m_engine)
        m_engine->Widget()->setGeometry(rect());
}

Html_View::~Html_View()
{
    if (m_engine)
        delete m_engine->Widget(); // before this view is half gone: it may still notify
}

void Html_View::Navigate(std::string_view address)
{
    if (m_engine)
        m_engine->Navigate(Web_Address::From_Bytes(address));
}

void Html_View::Run_Command(int command)
{
    if (m_engine)
        m_engine->Run_Command(command);
}

std::string Html_View::Status_Text() const
{
    return m_engine ? Codec::From_Unicode(m_engine->Status_Text()) : std::string();
}

QUrl Html_View::Address() const { return m_engine ? m_engine->Address() : QUrl(); }

void Html_View::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        child->setGeometry(rect());
}

QString Html_View::Ask_Save_Path(const QString &suggested_path)
{
    Dialogs::File_Request request;
    request.save = true;
    request.title = G("另存为");
    request.file_name = Files::From_Native(suggested_path.toStdString());
    const std::string extension = Codec::From_Unicode(QFileInfo(suggested_path).suffix());
    request.filter =
        extension.empty() ? G("所有文件") + "|*.*" : G("网页文件") + "|*." + extension + "|" + G("所有文件") + "|*.*";
    request.extension = extension;
    if (!Dialogs::File_Dialog(request, this))
        return {};
    return QString::fromStdString(Files::Native_Path(request.file_name).string());
}
