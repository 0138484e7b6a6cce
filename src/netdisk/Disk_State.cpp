/*
 * Holds the network disk's shared values behind one mutex. Every function locks g_mutex for its
 * whole step, readers return copies, and setters take their argument by value and move it in.
 */
#include "netdisk/Disk_State.h"

#include <mutex>

namespace Disk_State {
namespace {

std::mutex g_mutex;
std::vector<Disk_File_Record> g_file_cache;
std::vector<long long> g_mail_sizes;
// Only written here; a new download replaces the previous mail.
Pop3::Mail g_download_mail;

} // namespace

std::vector<Disk_File_Record> File_Cache()
{
    std::lock_guard lock(g_mutex);
    return g_file_cache;
}

void Set_File_Cache(std::vector<Disk_File_Record> records)
{
    std::lock_guard lock(g_mutex);
    g_file_cache = std::move(records);
}

void Append_File(Disk_File_Record record)
{
    std::lock_guard lock(g_mutex);
    g_file_cache.push_back(std::move(record));
}

bool Mark_Deleted(int mail_number)
{
    std::lock_guard lock(g_mutex);
    // Only the first match is marked, so later records with the same number keep their names.
    for (Disk_File_Record &record : g_file_cache)
        if (record.mail_number == mail_number) {
            // The record stays in the cache with its name set to ".", so the other records keep
            // their positions.
            record.name.assign(1, '.'); // a literal here trips a false GCC 12 warning
            return true;
        }
    return false;
}

std::optional<Disk_File_Record> Record_Of(int mail_number)
{
    std::lock_guard lock(g_mutex);
    for (const Disk_File_Record &record : g_file_cache)
        if (record.mail_number == mail_number)
            return record;
    return std::nullopt;
}

void Set_Mail_Sizes(std::vector<long long> sizes)
{
    std::lock_guard lock(g_mutex);
    g_mail_sizes = std::move(sizes);
}

std::optional<long long> Mail_Size(int n)
{
    std::lock_guard lock(g_mutex);
    // Example: with three sizes, n 3 reads index 2, while n 0 or n 4 gives nullopt.
    if (n < 1 || size_t(n) > g_mail_sizes.size())
        return std::nullopt;
    return g_mail_sizes[size_t(n) - 1];
}

void Set_Download_Mail(Pop3::Mail mail)
{
    std::lock_guard lock(g_mutex);
    g_download_mail = std::move(mail);
}

} // namespace Disk_State
