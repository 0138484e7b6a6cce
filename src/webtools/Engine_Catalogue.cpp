/*
 * Holds the built-in catalogue as UTF-8 lines, joins them once into one GBK text and parses such a
 * text into name and address-template entries. The window fills the process-wide Engine_Table from
 * that parse, so its list rows and the entries match index for index, category headers included.
 * Search_Address then fills a chosen entry's template with a keyword. Lines are split only at CR
 * LF, and a line counts only if it holds a colon.
 */
#include "webtools/Engine_Catalogue.h"

#include "common/Common.h"
#include "platform/core/Codec.h"

#include <array>

namespace {

// Category headers end in ":-"; a service line is its list name, ": " and its address template,
// in which "$" stands for the keyword. Lines that the same service answers share one host.
constexpr std::array<std::string_view, 70> Catalogue_Lines = {
    "---综 合-------:-",
    "综合 . Google: http://www.google.com/search?hl=zh-CN&ie=GB2312&lr=lang_zh-CN&q=$",
    "综合 . 百度: http://www.baidu.com/baidu?tn=orvanith&word=$",
    "综合 . YaHoo: http://search.yahoo.com/search/web_cn?p=$",
    "综合 . AllTheWeb: http://www.alltheweb.com/search?c=web&_sb_lang=any&cs=gb2312&q=$",
    "综合 . 中国搜索: http://www.chinaso.com/zspage.cgi?word=$",
    "综合 . 网易: http://so.163.com/so.php?q=$",
    "---图 片-------:-",
    "图片 . 一搜: http://image.yisou.com/search?p=$",
    "图片 . Google: http://images.google.com/images?hl=zh-CN&ie=GB2312&q=$",
    "图片 . 百度: http://image.baidu.com/i?tn=baiduimage&ct=201326592&lm=-1&cl=2&word=$",
    "图片 . 网易: http://image.163.com/picSearch.php?q=$",
    "图片 . 新浪: http://search.sina.com.cn/cgi-bin/retr/search?query=$",
    "图片 . AllTheWeb: http://www.alltheweb.com/search?c=img&cs=gb2312&q=$",
    "---音 乐-------:-",
    "音乐 . 中搜MP3: http://mp3.zhongsou.com/zsmp3.cgi?word=$",
    "音乐 . 一搜MP3: http://mp3.yisou.com/search?p=$",
    "音乐 . 百度MP3: http://music.baidu.com/wstsearch?tn=baidump3&ct=134217728&word=$",
    "音乐 . Sougua: http://www.sougua.com/search/search.asp?search=music&key=$",
    "音乐 . 新浪: http://music.sina.com.cn/cgi-bin/music/song.cgi?_searchkey=$",
    "---新 闻-------:-",
    "新闻 . Google: http://news.google.com/news?hl=zh-CN&ie=GB2312&ned=cn&scoring=d&q=$",
    "新闻 . 百度: http://news.baidu.com/ns?word=$&cl=0&tn=news",
    "新闻 . 网易: "
    "http://news.163.com/"
    "newsSearch.jsp?q=$&url=http%3A%2F%2Fnews.163.com%2FnewsSearch.jsp%3Fkey%3D001001310009&c=25&source=163&word=$&"
    "keyWord=$",
    "新闻 . 新浪: http://news.sina.com.cn/sinanews.exe?word=$",
    "新闻 . 中国搜索: http://news.chinaso.com/zsnews.cgi?word=$",
    "---软 件-------:-",
    "软件 . 天空软件园: http://www.skycn.com/search.php?sor=00&ss_name=$",
    "软件 . 华军软件园: http://www.onlinedown.net/searchfull.asp?keyword=$",
    "软件 . 太平洋电脑网: http://dl.pconline.com.cn/search.jsp?keyword=$",
    "软件 . 电脑之家: http://www.pchome.net/php/search.php?pid=0&searchstr=$",
    "软件 . 赢政天下: http://www.winzheng.com/Search_Soft.asp?keyword=$&selby=0&action=soft&Search.x=27&Search.y=10",
    "软件 . 天天精品: http://www.ttdown.com/Search_Soft.asp?action=soft&keyword=$",
    "---OICQ--------:-",
    "查看对方是否在线: http://wpa.qq.com/pa?p=1:$:13",
    "查对对方QQ资料: http://bbs.qq.com/cgi-bin/bbs/friend/user_info_show?ln=$",
    "查看对方QQ相册: http://photo.qq.com/cgi-bin/listexalbum?ownerid=$",
    "直接和对方进行QQ会话: http://wpa.qq.com/msgrd?V=1&Uin=$&Menu=yes",
    "---全 部-------:-",
    "游戏搜索: http://www.gamespot.com/exec/search?k=$",
    "商品价格搜索: http://www.manmanbuy.com/PriceServiceX/inf/?keyword=$",
    "短片视频搜索: http://www.alltheweb.com/search?cat=vid&cs=gb2312&q=$",
    "单词搜索: http://www.iciba.com/search?s=$",
    "英->中搜索: http://www.babelfish.com/babelfish/tr?doit=done&urltext=$&lp=en_zh",
    "API搜索: http://www.vbapi.com/vbapi/detail/$.htm",
    "CSDN编程资料搜索: http://so.csdn.net/search.asp?key=$",
    "MSDN编程资料搜索: http://search.microsoft.com/search/results.aspx?view=zh-cn&st=a&na=81&qu=$",
    "天气搜索: http://www.wetter.com/cgi-bin/suchen?LANG=cn&ORT=$",
    "旅游景点搜索: http://travel.sina.com.cn/ShareScript/Alliance/sinaDestSearch.asp?Kword=$",
    "健康搜索: http://www.39.net/result.aspx?words=$",
    "大学搜索: http://www.google.com/intl/zh-CN/options/universities.html",
    "引经据典搜索: http://so.gushiwen.cn/search.aspx?q=$",
    "邮政编码搜索: http://www.ip138.com/codepost.jsp?postcode=$",
    "身份证号搜索: http://www.ip138.com/cnid.jsp?id=$",
    "手机资料搜索: http://www.showji.com/search.php?searchkeyword=$",
    "手机号码归属地搜索: http://www.showji.com/search.php?searchkeyword=$",
    "文件扩展名搜索: http://www.file-extensions.org/?action=search&extension=$",
    "电子图书搜索: "
    "http://www.ssreader.com/search/"
    "ebook-search.asp?search=yes&check=yes&pt=12&D2=%CB%D1%CB%F7%C8%AB%B2%BF%B5%E7%D7%D3%CD%BC%CA%E9&strItmName=$",
    "驱动程序搜索: http://www.mydrivers.com/scripts/search.dll?item=$",
    "药品价格搜索: http://www.yaofangwang.com/c008/c008018003.html",
    "股票行情搜索: http://quote.eastmoney.com/gp/$.htm",
    "电视节目搜索: http://www.tvmao.com/tv/",
    "生活百科搜索: http://www.baike.com/Article/Search.asp?Field=Title&ClassID=&keyword=$&Submit=+$+",
    "病毒资料搜索: "
    "http://www.rising.com.cn/antivirus/virusdataasp/"
    "BlurSearch.asp?categorysort=&keyword=$&keyserach.x=29&keyserach.y=12",
    "旁注网站查询: http://site.ip138.com/$",
    "轮船信息查询: http://www.ctrip.com/traffic/serch-ship.asp",
    "火车车次查询: http://trains.ctrip.com/supermarket/train/trainsearch_1.asp",
    "航班班次查询: http://flights.ctrip.com/supermarket/Flight/SuperFlightSearch.asp",
    "列车时刻表查询: http://www.ctrip.com/traffic/serch-train.asp",
    "Office文档搜索: http://www.baidu.com/s?tn=baiduadv&q1=$&submit2=%CE%C4%B5%B5%CB%D1%CB%F7&ft=all",
};

std::string Trim_Spaces(std::string_view text)
{
    // Only the ASCII blank is trimmed, not tabs or line ends; an empty or all-blank text gives "".
    // For "  a b ": first is 2, the last non-blank is at 4, so substr(2, 3) gives "a b".
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

std::vector<std::string_view> Split_Lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    // Always yields at least one line: "" gives one empty line and "a\r\nb" gives "a" and "b",
    // while "a\r\n" gives "a" and an empty last line. A lone LF does not split.
    for (size_t at = 0;;) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
        if (end == std::string_view::npos)
            return lines;
        at = end + 2;
    }
}

} // namespace

const std::string &Engine_List_Text()
{
    // Built once, on the first call, by the language's static initialisation. A CR LF goes before
    // each line but the first, so no line end follows the last, and the whole joined text is
    // converted by G in one pass.
    static const std::string text = [] {
        std::string utf8;
        for (std::string_view line : Catalogue_Lines)
            utf8.append(utf8.empty() ? "" : "\r\n").append(line);
        return G(utf8);
    }();
    return text;
}

std::vector<Search_Engine_Entry> &Engine_Table()
{
    // Starts empty and stays so until a caller assigns it; readers index it by list row, so it
    // must be filled before rows are looked up.
    static std::vector<Search_Engine_Entry> table;
    return table;
}

std::optional<std::vector<Search_Engine_Entry>> Parse_Engine_Lines(std::string_view text)
{
    // Only the empty text gives nullopt; a text with lines but no colon in any gives an engaged,
    // empty vector, which callers still apply.
    if (text.empty())
        return std::nullopt;
    std::vector<Search_Engine_Entry> entries;
    for (std::string_view line : Split_Lines(text)) {
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos)
            entries.push_back({Trim_Spaces(line.substr(0, colon)), Trim_Spaces(line.substr(colon + 1))});
    }
    return entries;
}

std::string Search_Address(const Search_Engine_Entry &entry, std::string_view keyword)
{
    // Every "$" is replaced, so a template that uses the keyword in several places gets it in
    // each; a template with no "$" comes back unchanged as a fixed address.
    return Common::Replace_All_Ignore_Case(entry.url_template, "$", keyword);
}
