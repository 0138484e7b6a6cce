/*
 * Checks the built-in search engine list against fixed figures: its raw text, how
 * Parse_Engine_Lines splits it into category headers and services, which services share a host,
 * and how Search_Address fills a template with a keyword. Entries sit 0-based in the vector, while
 * the figures name 1-based lines of the text, so lookups add or subtract one. Host() cuts the host
 * out of a template, so address tails can be compared without spelling out host names.
 */
#include "webtools/Engine_Catalogue.h"

#include "platform/core/Codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

std::string Host(const std::string &url_template)
{
    const size_t start = url_template.find("://") + 3;
    return url_template.substr(start, url_template.find('/', start) - start);
}

TEST(Engine_Catalogue, BuiltInTextIsSeventyLinesOfHeadersAndServices)
{
    const std::string &text = Engine_List_Text();
    // 69 line breaks make 70 lines, and the last line has no CRLF after it.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 69);
    EXPECT_EQ(text.find('\0'), std::string::npos);
    EXPECT_NE(text.substr(text.size() - 2), "\r\n");
    const auto entries = Parse_Engine_Lines(text);
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 70u);
    std::vector<size_t> headers, fixed;
    int keyword_places = 0;
    for (size_t i = 0; i < entries->size(); ++i) {
        const Search_Engine_Entry &entry = (*entries)[i];
        if (entry.Is_Category()) {
            headers.push_back(i);
            continue;
        }
        EXPECT_EQ(entry.url_template.rfind("http://", 0), 0u) << entry.name;
        const auto dollars = std::count(entry.url_template.begin(), entry.url_template.end(), '$');
        if (dollars == 0)
            fixed.push_back(i + 1);
        keyword_places += int(dollars);
    }
    EXPECT_EQ(headers, (std::vector<size_t> {0, 7, 14, 20, 26, 33, 38}));
    EXPECT_EQ(fixed, (std::vector<size_t> {51, 60, 62, 66, 67, 68, 69}));
    EXPECT_EQ(keyword_places, 54 + 2 + 3);
    EXPECT_EQ((*entries)[1].name, G("综合 . Google"));
    EXPECT_EQ((*entries)[34].url_template.substr(Host((*entries)[34].url_template).size() + 7), "/pa?p=1:$:13");
}

TEST(Engine_Catalogue, SharedHostsAreSharedAndNoOthers)
{
    const auto entries = *Parse_Engine_Lines(Engine_List_Text());
    // Sets of 1-based line numbers. Any host used by more than one line must match one of these
    // sets exactly.
    const std::vector<std::set<int>> groups = {{2, 51}, {3, 70}, {5, 14, 42}, {35, 38}, {53, 54}, {55, 56}, {66, 69}};
    std::map<std::string, std::set<int>> lines_of_host;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].Is_Category())
            lines_of_host[Host(entries[i].url_template)].insert(int(i) + 1);
    for (const auto &[host, lines] : lines_of_host) {
        if (lines.size() > 1) {
            EXPECT_NE(std::find(groups.begin(), groups.end(), lines), groups.end()) << host;
        }
    }
    // The groups cover 2+2+3+2+2+2+2 = 15 lines on 7 hosts, so the 63 services use 63 - 8 = 55
    // hosts.
    EXPECT_EQ(lines_of_host.size(), 63u - 8u) << "seven groups share a host, the other services have one each";
    EXPECT_EQ(entries[54].url_template, entries[55].url_template);
}

TEST(Engine_Catalogue, AddressesPutTheKeywordAsTypedInEveryPlace)
{
    const auto entries = *Parse_Engine_Lines(Engine_List_Text());
    struct Case
    {
        int line;
        std::string keyword;
        std::string tail; // the address from the end of its host
    };
    // The keyword goes in as typed, with no escaping, at every '$'. A '$' inside the keyword is
    // not expanded again, and a template with no '$' ignores the keyword.
    const Case cases[] = {
        {35, "abc", "/pa?p=1:abc:13"},
        {24, "abc",
         "/newsSearch.jsp?q=abc&url=http%3A%2F%2Fnews.163.com%2FnewsSearch.jsp%3Fkey%3D001001310009"
         "&c=25&source=163&word=abc&keyWord=abc"},
        {63, "abc", "/Article/Search.asp?Field=Title&ClassID=&keyword=abc&Submit=+abc+"},
        {61, "a$b", "/gp/a$b.htm"},
        {63, "$", "/Article/Search.asp?Field=Title&ClassID=&keyword=$&Submit=+$+"},
        {9, "  ", "/search?p=  "},
        {9, "a&b=\"c\"", "/search?p=a&b=\"c\""},
        {9, G("中文"), "/search?p=" + G("中文")},
        {9, "x\r\ny", "/search?p=x\r\ny"},
        {51, "anything", "/intl/zh-CN/options/universities.html"},
        {60, "", "/c008/c008018003.html"},
        {65, "javascript:alert(1)", "/javascript:alert(1)"},
    };
    for (const Case &c : cases) {
        // c.line is 1-based, hence the minus one.
        const Search_Engine_Entry &entry = entries[size_t(c.line - 1)];
        const std::string address = Search_Address(entry, c.keyword);
        const std::string prefix = "http://" + Host(entry.url_template);
        ASSERT_EQ(address.substr(0, prefix.size()), prefix) << c.line;
        EXPECT_EQ(address.substr(prefix.size()), c.tail) << c.line << " " << c.keyword;
    }
}

TEST(Engine_Catalogue, LinesWithoutAColonGiveNoEntry)
{
    // The name and the template are trimmed and split at the first colon, and "no colon" gives no
    // entry.
    const auto entries = Parse_Engine_Lines(" a : http://x/$ \r\nno colon\r\n---h---:-\r\nb:c:d");
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 3u);
    EXPECT_EQ((*entries)[0].name, "a");
    EXPECT_EQ((*entries)[0].url_template, "http://x/$");
    EXPECT_TRUE((*entries)[1].Is_Category());
    EXPECT_EQ((*entries)[2].url_template, "c:d");
    EXPECT_FALSE(Parse_Engine_Lines("")) << "no lines: the caller changes nothing";
    // Text with lines but no usable one still gives a result, only an empty one.
    EXPECT_TRUE(Parse_Engine_Lines("no colon")->empty());
}

} // namespace
