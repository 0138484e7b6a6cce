#include "platform/core/Codec.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(Codec, GbkCharactersKeepTheirTwoBytes)
{
    EXPECT_EQ(G("中文"), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(G("超级网络工具ZANTO"), "\xB3\xAC\xBC\xB6\xCD\xF8\xC2\xE7\xB9\xA4\xBE\xDFZANTO");
    // GBK-only characters (not in GB2312) that real mail and names carry.
    EXPECT_EQ(G("喆").size(), 2u);
    EXPECT_EQ(Codec::To_Unicode(G("喆镕堃")), QString::fromUtf8("喆镕堃"));
}

TEST(Codec, CharactersOutsideGbkRoundTripThroughGb18030)
{
    const QString text = QString::fromUtf8("a😀b€ん한");
    std::string bytes = Codec::From_Unicode(text);
    EXPECT_EQ(Codec::To_Unicode(bytes), text);
    EXPECT_NE(bytes.find("\x94\x39\xFC\x36"), std::string::npos); // U+1F600 in GB18030
}

TEST(Codec, AnyByteSequenceDecodes)
{
    std::string garbage;
    for (int i = 0; i < 256; ++i)
        garbage += char(i);
    garbage += "\x81"; // a lead byte cut off at the end
    QString text = Codec::To_Unicode(garbage);
    EXPECT_FALSE(text.isEmpty());
    EXPECT_TRUE(text.startsWith(QChar(0)));
    EXPECT_EQ(Codec::To_Unicode(std::string("ab\0cd", 5)).size(), 5);
}

TEST(Codec, Utf8AndGbkConvertBothWays)
{
    std::string utf8 = "目录/文件 1.txt";
    EXPECT_EQ(Codec::To_Utf8(Codec::From_Utf8(utf8)), utf8);
    EXPECT_EQ(Codec::From_Utf8("plain ascii"), "plain ascii");
}

TEST(Codec, BytesThatStartNoCharacterAreKeptThroughUtf8)
{
    const std::vector<std::string> cases = {
        G("中文 text"),
        std::string("\x80\xff"),
        std::string("a\x81<b>"),         // a lead byte before markup: the markup stays
        std::string("end\x81"),          // a lead byte at the end
        std::string("\x81\x30<x"),       // half of a four-byte character
        std::string("\x84\x31\xa5\x30"), // well formed but unassigned
        std::string("\xed\xb2\x80"),     // the bytes a kept byte is written as in UTF-8
        G("一") + std::string("\xa1") + G("二"),
    };
    for (const std::string &bytes : cases) {
        const std::string utf8 = Codec::To_Utf8_Keeping_Bytes(bytes);
        EXPECT_EQ(Codec::From_Utf8_Keeping_Bytes(utf8), bytes);
        EXPECT_EQ(utf8.find('<') == std::string::npos, bytes.find('<') == std::string::npos);
    }
    EXPECT_EQ(Codec::To_Utf8_Keeping_Bytes(G("中文")), "中文");
}
