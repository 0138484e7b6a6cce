#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The weather page: one JavaScript array constructor per city, parsed into forecast records.

struct Forecast_Record
{
    int32_t id = 0;
    std::string city;
    std::string date1, weather1, temperature1, wind1;
    int32_t picture1 = -1;
    std::string date2, weather2, temperature2, wind2;
    int32_t picture2 = -1;
};

namespace Weather_Page {

/** The page's address; tests point it at a server of their own ("" goes back to the real one). */
std::string Address();
void Set_Address(std::string_view address);

/** The most bytes of a page taken; a longer reply is refused as a failed request. */
inline constexpr size_t Max_Page_Bytes = 1024 * 1024;

/** The most cities taken from a page; the real page lists a few hundred, the rest is ignored. */
inline constexpr size_t Max_Cities = 3000;

/** The index into the weather pictures named by a picture field, or -1 for none. */
int32_t Picture_Index(std::string_view field);

/** One city's record from its piece of the page; missing fields read as empty. */
Forecast_Record Parse_Record(std::string_view piece);

/** The cities of a page in page order, at most Max_Cities; none when it holds no record mark. */
std::vector<Forecast_Record> Parse(std::string_view page);

} // namespace Weather_Page
