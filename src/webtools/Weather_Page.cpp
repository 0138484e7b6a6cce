/*
 * Turns the weather page's text into Forecast_Records. The page is cut at each record mark into
 * one piece per city, and each piece is cut at field marks into the fields of the city's two days.
 * The page address is shared state under a mutex, so Address and Set_Address may run on different
 * threads.
 */
#include "webtools/Weather_Page.h"

#include "platform/core/Codec.h"
#include "platform/core/Text.h"

#include <algorithm>
#include <array>
#include <mutex>

namespace {

const std::string_view Record_Mark = "new Array(\"";
const std::string_view Field_Mark = "\",\"";
const std::string_view End_Mark = "\")";
const size_t Fields_Used = 14;

const std::string_view Default_Address = "http://weather.zanto.org/Weather/qqmini.html";

std::mutex address_mutex;
std::string address_override;

std::vector<std::string_view> Split(std::string_view text, std::string_view mark, size_t max_pieces)
{
    std::vector<std::string_view> pieces;
    // Splitting stops at max_pieces and drops what follows the last mark taken: Split("a,b,c",
    // ",", 2) gives "a" and "b". Text without the mark gives one piece, the whole text.
    for (size_t at = 0; pieces.size() < max_pieces;) {
        const size_t end = text.find(mark, at);
        if (end == std::string_view::npos) {
            pieces.push_back(text.substr(at));
            break;
        }
        pieces.push_back(text.substr(at, end - at));
        at = end + mark.size();
    }
    return pieces;
}

std::string Up_To_End_Mark(std::string_view field) { return std::string(field.substr(0, field.find(End_Mark))); }

std::string Temperature(std::string_view low, std::string_view high)
{
    return std::string(low) + G("℃ - ") + std::string(high) + G("℃");
}

} // namespace

namespace Weather_Page {

std::string Address()
{
    std::lock_guard lock(address_mutex);
    return address_override.empty() ? std::string(Default_Address) : address_override;
}

void Set_Address(std::string_view address)
{
    std::lock_guard lock(address_mutex);
    address_override = address;
}

int32_t Picture_Index(std::string_view field)
{
    const size_t images = field.find("/images/");
    if (images == std::string_view::npos)
        return -1;
    // The offset of 8 skips "/images/". The name runs up to ".gif", or to the field's end when
    // there is none.
    std::string_view name = field.substr(images + 8);
    name = name.substr(0, name.find(".gif"));
    if (name.size() < 11)
        return -1;
    // The index is the character at offset 10 of the name, read as a number, minus one. A name
    // with "2" there gives index 1.
    return int32_t(Text::To_Int(name.substr(10, 1))) - 1;
}

Forecast_Record Parse_Record(std::string_view piece)
{
    std::array<std::string_view, Fields_Used> f {}; // a missing field reads as empty
    const std::vector<std::string_view> fields = Split(piece, Field_Mark, Fields_Used + 1);
    // Fields past the fourteenth are ignored.
    std::copy_n(fields.begin(), std::min(fields.size(), Fields_Used), f.begin());
    Forecast_Record record;
    record.id = int32_t(Text::To_Int(f[0]));
    record.city = f[1];
    record.date1 = f[2];
    record.weather1 = f[3];
    record.temperature1 = Temperature(f[4], f[5]);
    record.picture1 = Picture_Index(f[6]);
    // Each day's wind is its last field and is cut at the first closing mark when it holds one.
    record.wind1 = Up_To_End_Mark(f[7]);
    record.date2 = f[8];
    record.weather2 = f[9];
    record.temperature2 = Temperature(f[10], f[11]);
    record.picture2 = Picture_Index(f[12]);
    record.wind2 = Up_To_End_Mark(f[13]);
    return record;
}

std::vector<Forecast_Record> Parse(std::string_view page)
{
    // Split asks for Max_Cities + 1 pieces because the first piece is the text before the first
    // mark, which leaves at most Max_Cities records. Split always gives at least one piece, so the
    // reserve never goes below zero.
    const std::vector<std::string_view> pieces = Split(page, Record_Mark, Max_Cities + 1); // what stands before, cities
    std::vector<Forecast_Record> records;
    records.reserve(pieces.size() - 1);
    for (size_t i = 1; i < pieces.size(); ++i)
        records.push_back(Parse_Record(pieces[i]));
    return records;
}

} // namespace Weather_Page
