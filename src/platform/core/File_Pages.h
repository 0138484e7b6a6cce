#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The pages of files that this process maps without write access (its code, the libraries',
// fonts, data files) and has in memory. They are clean copies of the file: dropped, they are read
// again from the file (usually from the system's file cache) the next time they are touched, so
// dropping them loses nothing. Pages a mapping holds of its own (written before it was made
// read-only, as relocated tables are) are never dropped.
namespace File_Pages {

/** Which of those pages are in memory at one moment. */
class Resident
{
public:
    /** The pages in memory now; unknown when the system does not say. */
    static Resident Now();

    bool Known() const { return m_known; }
    bool Contains(std::uintptr_t page) const;

private:
    bool m_known = false;
    std::vector<std::uintptr_t> m_pages; // sorted page addresses
};

/**
 * Drops every such page in memory now that was not in memory at before: what a closed window
 * brought in and no longer needs. Nothing when before is unknown. Returns the number of bytes dropped.
 */
size_t Drop_Since(const Resident &before);

/** Drops every such page of the mapped files whose path passes wanted; returns the bytes dropped. */
size_t Drop_Files(const std::function<bool(std::string_view path)> &wanted);

} // namespace File_Pages
