#pragma once

#include <QStringList>
#include <string>

// Settings tests run in a child of the test executable inside a private session bus, whose
// settings service keeps its database in a private configuration folder: the real user's
// settings are never read or written.
namespace Private_Settings {

/** This process is the child inside the private session bus. */
bool In_Child();

/** The settings this process reaches are the private ones: check before changing any. */
bool Are_Private();

/**
 * Runs this executable's tests that match filter in a child inside a new private session bus;
 * expects that passed of them pass and that the private settings database was used.
 */
void Expect_Child_Tests_Pass(const char *filter, int passed);

/** Runs dconf with the arguments; its output, trimmed. */
std::string Dconf(const QStringList &arguments);

} // namespace Private_Settings
