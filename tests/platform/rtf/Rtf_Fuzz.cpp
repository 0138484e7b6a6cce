// Fuzz target of the RTF reader: any input reads without crashing, and what the writer makes of
// the result reads back as RTF that the writer renders byte for byte the same.
#include "platform/rtf/Rtf.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Documents measure text through the fonts of a GUI application.
void Ensure_Application()
{
    if (QGuiApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_rtf";
    static char *argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Ensure_Application();
    QTextDocument document;
    Rtf::Read(std::string_view(reinterpret_cast<const char *>(data), size), document);
    const std::string written = Rtf::Write(document);
    QTextDocument again;
    if (!Rtf::Read(written, again) || Rtf::Write(again) != written)
        std::abort();
    return 0;
}
