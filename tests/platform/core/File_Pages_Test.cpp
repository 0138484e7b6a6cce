// Dropping the pages of read-only file mappings that came into memory: they go, what was in memory
// before stays, the bytes read afterwards are the file's, and a page a mapping holds of its own
// (written before the mapping was made read-only) is never dropped.
#include "platform/core/File_Pages.h"

#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <cstdint>
#include <fstream>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

namespace {

const size_t Page = size_t(sysconf(_SC_PAGESIZE));
const size_t Pages = 64;

/** The resident kB of the mapping that starts at address (from /proc/self/smaps); -1 when not found. */
long Resident_Kb(const void *address)
{
    char start[32];
    std::snprintf(start, sizeof start, "%lx-", reinterpret_cast<unsigned long>(address));
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        if (line.rfind(start, 0) == 0)
            inside = true;
        else if (inside && line.rfind("Rss:", 0) == 0)
            return std::stol(line.substr(4));
    }
    return -1;
}

/** Reads one byte of every page, so each page comes into memory; returns their sum. */
unsigned Touch(const unsigned char *bytes, size_t first_page, size_t pages)
{
    unsigned sum = 0;
    for (size_t page = first_page; page < first_page + pages; ++page)
        sum += *static_cast<const volatile unsigned char *>(bytes + page * Page);
    return sum;
}

class File_Pages_Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_file.open());
        for (size_t page = 0; page < Pages; ++page)
            m_file.write(QByteArray(int(Page), char('a' + page % 26)));
        m_file.flush();
    }
    void TearDown() override
    {
        if (m_bytes)
            munmap(m_bytes, Pages * Page);
    }
    unsigned char *Map(int protection)
    {
        void *mapped = mmap(nullptr, Pages * Page, protection, MAP_PRIVATE, m_file.handle(), 0);
        m_bytes = mapped == MAP_FAILED ? nullptr : static_cast<unsigned char *>(mapped);
        return m_bytes;
    }

    QTemporaryFile m_file;
    unsigned char *m_bytes = nullptr;
};

TEST_F(File_Pages_Test, PagesThatCameInSinceAreDroppedAndReadAgainFromTheFile)
{
    const unsigned char *bytes = Map(PROT_READ);
    ASSERT_TRUE(bytes);
    Touch(bytes, 0, 1); // in memory before, with the neighbours the system read along with it
    const long kb_before = Resident_Kb(bytes);
    ASSERT_LT(kb_before, long(Pages * Page / 1024));
    const File_Pages::Resident before = File_Pages::Resident::Now();
    ASSERT_TRUE(before.Known());
    const unsigned sum = Touch(bytes, 0, Pages);
    ASSERT_EQ(Resident_Kb(bytes), long(Pages * Page / 1024));

    EXPECT_EQ(File_Pages::Drop_Since(before), Pages * Page - size_t(kb_before) * 1024);
    EXPECT_EQ(Resident_Kb(bytes), kb_before) << "the pages in memory before stay";
    EXPECT_EQ(Touch(bytes, 0, Pages), sum);
    for (size_t page = 0; page < Pages; ++page)
        ASSERT_EQ(bytes[page * Page + 7], 'a' + page % 26) << page;
}

TEST_F(File_Pages_Test, APageWrittenBeforeTheMappingWasMadeReadOnlyIsKept)
{
    unsigned char *bytes = Map(PROT_READ | PROT_WRITE);
    ASSERT_TRUE(bytes);
    const File_Pages::Resident before = File_Pages::Resident::Now();
    Touch(bytes, 0, Pages);
    bytes[5 * Page] = 'Z'; // this page is the mapping's own from now on, as relocated tables are
    ASSERT_EQ(mprotect(bytes, Pages * Page, PROT_READ), 0);

    EXPECT_EQ(File_Pages::Drop_Since(before), (Pages - 1) * Page);
    EXPECT_EQ(Resident_Kb(bytes), long(Page / 1024)) << "only the written page stays in memory";
    EXPECT_EQ(bytes[5 * Page], 'Z');
    EXPECT_EQ(bytes[6 * Page], 'a' + 6);
}

TEST_F(File_Pages_Test, NothingIsDroppedAgainstAnUnknownPast)
{
    const unsigned char *bytes = Map(PROT_READ);
    ASSERT_TRUE(bytes);
    Touch(bytes, 0, Pages);
    EXPECT_EQ(File_Pages::Drop_Since(File_Pages::Resident()), 0u);
    EXPECT_EQ(Resident_Kb(bytes), long(Pages * Page / 1024));
}

} // namespace
