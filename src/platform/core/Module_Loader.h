#pragma once

#include <optional>
#include <string>
#include <string_view>

// The program's modules: libraries of its own, each behind a contract header, loaded into the
// process when first needed. A module is loaded only from the executable's folder and only after
// its file has been checked to be a whole shared object of this machine: a file cut short by an
// interrupted copy would otherwise be mapped past its end and end the process at the first call.
// The file is opened once and the checked descriptor is what the dynamic loader reads.
namespace Module_Loader {

/** What identifies one module and the contract it must serve. */
struct Contract
{
    std::string_view file_name;      // "libzanto_mail_engine.so", looked for beside the executable
    std::string_view version_symbol; // an unsigned the module exports: the contract version it serves
    unsigned version;                // the contract version this program speaks
    std::string_view entry_symbol;   // the module's entry point
    std::string_view digest;         // SHA-256 of the module file the build made, lowercase hex
};

/**
 * Loads the module and gives the address of its entry point. Nothing when the file is missing,
 * is not a regular file, is no whole shared object of this machine, is not the file the build made
 * (damaged, or of another build), serves another contract
 * version (left running across an upgrade, the program meets the new build's module), cannot be
 * linked or lacks its entry point; error then says why (GBK). Loaded, the module stays for the
 * rest of the process; a module that failed its checks after loading stays too, never called.
 */
std::optional<void *> Load(const Contract &contract, std::string *error = nullptr);

/** Whether the open file is a whole shared object of this machine; error says why not (GBK). */
bool Is_Whole_Module(int fd, std::string *error = nullptr);

} // namespace Module_Loader
