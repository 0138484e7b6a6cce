/*
 * Opens a help file through the desktop without blocking. When that fails it falls back to the
 * viewer named by Help_Viewer, and it warns with a message box only when both fail.
 */
#include "platform/gui/Help_File.h"

#include "platform/core/Codec.h"
#include "platform/core/Files.h"
#include "platform/gui/Desktop.h"
#include "platform/gui/Dialogs.h"

#include <QPointer>
#include <QWidget>

namespace {

/** The help viewer that the program's packages install beside the desktop. */
const char *Help_Viewer = "xchm";

} // namespace

namespace Help_File {

void Open(const std::string &path, const std::string &failure_text, QWidget *parent)
{
    if (!Files::Exists(path) || Files::Is_Folder(path))
        return;
    // The pointer is guarded because the callback may run after parent is destroyed; the box then
    // opens with no parent.
    QPointer<QWidget> owner(parent);
    // Path and text are captured by value because the callback runs after Open has returned.
    Desktop::Open_File_Checked(path, [path, failure_text, owner](bool opened) {
        if (opened || Desktop::Open_With(Help_Viewer, path))
            return;
        Dialogs::Message_Box(failure_text, Dialogs::Warning, G("无法打开帮助"), owner.data());
    });
}

} // namespace Help_File
