#pragma once

#include "netdisk/Store_Mail.h"

#include <optional>
#include <vector>

// The network disk's process-wide values that its workers and the UI thread share: the file
// cache, the mail sizes of the last structure read and the mail of the last download. Each call
// is one guarded step; readers get copies.
namespace Disk_State {

std::vector<Disk_File_Record> File_Cache();
void Set_File_Cache(std::vector<Disk_File_Record> records);
void Append_File(Disk_File_Record record);
/** The first record of that mail number is named "." (deleted); false when none has it. */
bool Mark_Deleted(int mail_number);
/** The first record of that mail number. */
std::optional<Disk_File_Record> Record_Of(int mail_number);

/** Sizes by mail number of the last structure read (element n - 1 is mail n). */
void Set_Mail_Sizes(std::vector<long long> sizes);
/** The size of mail n, when the last structure read listed it. */
std::optional<long long> Mail_Size(int n);

/** The mail retrieved last; kept until the next download. */
void Set_Download_Mail(Pop3::Mail mail);

} // namespace Disk_State
