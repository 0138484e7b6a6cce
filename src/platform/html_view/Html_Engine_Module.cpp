// The browser engine behind Html_View, built as a module that the view loads on first use.
#include "platform/html_view/Html_Engine.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

const QString Idle_Text = QStringLiteral("完毕");

class Engine_View final : public QWebEngineView, public Html_Engine
{
public:
    Engine_View(QWidget *parent, const Notices &notices) : QWebEngineView(parent), m_notices(notices)
    {
        Lock_Down_Settings();
        connect(this, &QWebEngineView::loadStarted, this, [this] {
            m_loading = true;
            Set_Status(Loading_Text());
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool) { Finish_Loading(); });
        connect(page(), &QWebEnginePage::linkHovered, this, [this](const QString &link) {
            Set_Status(!link.isEmpty() ? link : m_loading ? Loading_Text() : Idle_Text);
        });
        connect(page()->profile(), &QWebEngineProfile::downloadRequested, this, &Engine_View::On_Download);
        setUrl(QUrl(QStringLiteral("about:blank")));
    }

    QWidget *Widget() override { return this; }
    void Navigate(const QUrl &address) override { setUrl(address); }
    QString Status_Text() const override { return m_status; }
    QUrl Address() const override { return url(); }

    void Run_Command(int command) override
    {
        switch (command) {
        case 0: forward(); break;
        case 1: back(); break;
        case 2: setUrl(QUrl(QStringLiteral("about:blank"))); break;
        case 4: reload(); break;
        case 5: stop(); break;
        case 6: triggerPageAction(QWebEnginePage::SavePage); break;
        default: break;
        }
    }

protected:
    /** A pop-up opens as an ordinary navigation in this view. */
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType) override { return this; }

private:
    /** Remote pages get no local files, no clipboard, no plug-ins, nothing from the program. */
    void Lock_Down_Settings()
    {
        QWebEngineSettings *settings = page()->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
        settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    }

    QString Loading_Text() const
    {
        return QStringLiteral("正在打开网页 ") + page()->requestedUrl().toDisplayString();
    }

    void Set_Status(const QString &text)
    {
        if (text == m_status)
            return;
        m_status = text;
        if (m_notices.status_changed)
            m_notices.status_changed();
    }

    void Finish_Loading()
    {
        m_loading = false;
        Set_Status(Idle_Text);
        if (m_notices.load_finished)
            m_notices.load_finished();
    }

    /** Saving the page and every download go through the save dialog, or nowhere. */
    void On_Download(QWebEngineDownloadRequest *request)
    {
        if (request->page() != page() || request->state() != QWebEngineDownloadRequest::DownloadRequested)
            return;
        const QString suggested = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        const QString path = m_notices.ask_save_path ? m_notices.ask_save_path(suggested) : QString();
        if (path.isEmpty()) {
            request->cancel();
            return;
        }
        const QFileInfo target(path);
        request->setDownloadDirectory(target.absolutePath());
        request->setDownloadFileName(target.fileName());
        if (request->isSavePageDownload())
            request->setSavePageFormat(target.suffix().startsWith(QStringLiteral("mht"), Qt::CaseInsensitive)
                                           ? QWebEngineDownloadRequest::MimeHtmlSaveFormat
                                           : QWebEngineDownloadRequest::SingleHtmlSaveFormat);
        request->accept();
    }

    Notices m_notices;
    QString m_status = Idle_Text;
    bool m_loading = false;
};

} // namespace

extern "C" Q_DECL_EXPORT Html_Engine *Zanto_Create_Html_Engine(QWidget *parent, const Html_Engine::Notices &notices)
{
    return new Engine_View(parent, notices);
}
