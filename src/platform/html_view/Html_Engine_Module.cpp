// The browser engine behind Html_View, built as a module that the view loads on first use.
#include "platform/html_view/Html_Engine.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineDownloadRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <utility>

namespace {

const QString Idle_Text = QStringLiteral("完毕");
const qsizetype Max_Shown_Address = 300;

/** An address as the status line shows it: its first characters only, a page may make it long. */
QString Shown_Address(const QUrl &address)
{
    const QString text = address.toDisplayString();
    return text.size() > Max_Shown_Address ? text.left(Max_Shown_Address) + QStringLiteral("…") : text;
}

/**
 * Only web pages and the empty page open. Any other scheme would either reach local things or be
 * handed to a program of the desktop (the engine's way with schemes it does not know).
 */
bool May_Open(const QUrl &address)
{
    const QString scheme = address.scheme().toLower();
    return scheme == QStringLiteral("http") || scheme == QStringLiteral("https") ||
           address.toString() == QStringLiteral("about:blank");
}

/** The engine's error code of a redirect to an address that is no web page (file:, data:, ...). */
const int Unsafe_Redirect_Error = -311;

/**
 * The view's page: refuses every navigation to an address that may not open, in any frame, and
 * tells of each one it lets the main frame open.
 */
class Engine_Page final : public QWebEnginePage
{
public:
    struct Navigation_Notices
    {
        std::function<void(const QUrl &)> refused;
        std::function<void(const QUrl &)> opening;
    };

    Engine_Page(QObject *parent, Navigation_Notices notices)
        : QWebEnginePage(parent)
        , m_notices(std::move(notices))
    {
    }

    /** Shows the program's own page of text (plain text, shown as it stands). */
    void Show_Own_Text(const QString &title, const QString &text)
    {
        m_showing_own_text = true;
        setHtml(QStringLiteral("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%1</title></head>"
                               "<body style='font-family: sans-serif; margin: 2em'><h3>%1</h3><p>%2</p></body></html>")
                    .arg(title.toHtmlEscaped(), text.toHtmlEscaped()));
    }

protected:
    bool acceptNavigationRequest(const QUrl &address, NavigationType type, bool main_frame) override
    {
        const bool own_text = std::exchange(m_showing_own_text, false) && type == NavigationTypeTyped &&
                              address.scheme() == QStringLiteral("data");
        if (!own_text && !May_Open(address)) {
            m_notices.refused(address);
            return false;
        }
        if (main_frame && !own_text)
            m_notices.opening(address);
        return true;
    }

private:
    Navigation_Notices m_notices;
    bool m_showing_own_text = false;
};

class Engine_View final : public QWebEngineView, public Html_Engine
{
public:
    Engine_View(QWidget *parent, const Notices &notices)
        : QWebEngineView(parent)
        , m_notices(notices)
    {
        m_page = new Engine_Page(this, {[this](const QUrl &address) { Refuse(address); },
                                        [this](const QUrl &address) { On_Opening(address); }});
        setPage(m_page);
        Lock_Down_Settings();
        connect(page(), &QWebEnginePage::loadingChanged, this, &Engine_View::On_Loading_Changed);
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
        case 0:
            forward();
            break;
        case 1:
            back();
            break;
        case 2:
            setUrl(QUrl(QStringLiteral("about:blank")));
            break;
        case 4:
            reload();
            break;
        case 5:
            stop();
            break;
        case 6:
            triggerPageAction(QWebEnginePage::SavePage);
            break;
        default:
            break;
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
        settings->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    }

    QString Loading_Text() const { return QStringLiteral("正在打开网页 ") + Shown_Address(m_opening); }

    void Set_Status(const QString &text)
    {
        if (text == m_status)
            return;
        m_status = text;
        if (m_notices.status_changed)
            m_notices.status_changed();
    }

    void On_Loading_Changed(const QWebEngineLoadingInfo &info)
    {
        if (info.url().scheme() == QStringLiteral("data")) // the program's own text: the status stays
            return;
        if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
            m_loading = true;
            m_opening = info.url();
            Set_Status(Loading_Text());
            return;
        }
        m_loading = false;
        // A redirect to a program's address (mailto:, an unknown scheme) ends the load naming no
        // address at all: the engine dropped it, and the view says so.
        if (!info.url().isValid() && info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
            m_opening.isValid()) {
            Refuse_Redirect(m_opening);
            return;
        }
        if (!May_Open(info.url())) { // refused by the engine, which does not ask the page
            Refuse(info.url());
            return;
        }
        if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus && info.errorCode() == Unsafe_Redirect_Error) {
            Refuse_Redirect(info.url());
            return;
        }
        Set_Status(Idle_Text);
        if (m_notices.load_finished)
            m_notices.load_finished();
    }

    /**
     * The engine starts loading once and stays loading when a new address replaces the one being
     * loaded: the status then names the new address at once.
     */
    void On_Opening(const QUrl &address)
    {
        if (!m_loading)
            return; // the start of its load names it
        m_opening = address;
        Set_Status(Loading_Text());
    }

    /** A refused address: said in the status text, which stays until the next page is opened. */
    void Refuse(const QUrl &address) { Say_Refused(QStringLiteral("已阻止打开网址 ") + Shown_Address(address)); }

    void Say_Refused(const QString &text)
    {
        Set_Status(text);
        m_status = Idle_Text; // idle all the same; the window keeps showing the refusal
    }

    /**
     * A page whose server sent the browser on to an address that is no web page (a local file, a
     * program): the engine refused it and would show its own error page; the view says it instead.
     */
    void Refuse_Redirect(const QUrl &address)
    {
        m_page->Show_Own_Text(QStringLiteral("已阻止打开网址"),
                              QStringLiteral("网页 %1 转向的网址不是网页，已阻止打开。").arg(Shown_Address(address)));
        Say_Refused(QStringLiteral("已阻止打开网页转向的网址 ") + Shown_Address(address));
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
    Engine_Page *m_page;
    QString m_status = Idle_Text;
    bool m_loading = false;
    QUrl m_opening; // the address being loaded
};

} // namespace

extern "C" Q_DECL_EXPORT const unsigned Zanto_Html_Engine_Version = Html_Engine_Version;

extern "C" Q_DECL_EXPORT Html_Engine *Zanto_Create_Html_Engine(QWidget *parent, const Html_Engine::Notices &notices)
{
    return new Engine_View(parent, notices);
}
