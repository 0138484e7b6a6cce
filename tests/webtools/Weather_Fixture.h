#pragma once

#include "platform/core/Codec.h"

#include <string>
#include <vector>

// Weather pages in the layout of the real one: a script with one array constructor per city.
namespace Weather_Fixture {

struct City
{
    int id;
    std::string name;
    int picture_digit1; // the 11th byte of the picture names, 0 for a field without a picture
    int picture_digit2;
};

/** The picture field of a digit: /images/ with a ten-byte stem, the digit and .gif. */
inline std::string Picture_Field(int digit)
{
    return digit < 0 ? "http://x/pictures/none.gif" : "http://x/images/weather_ab" + std::to_string(digit) + ".gif";
}

inline std::string Record(const City &city)
{
    const std::vector<std::string> fields = {
        std::to_string(city.id),
        city.name,
        G("1月1日"),
        G("晴转多云"),
        "-3",
        "5",
        Picture_Field(city.picture_digit1),
        G("北风3-4级") + "\")",
        G("1月2日"),
        G("小雨"),
        "1",
        "12",
        Picture_Field(city.picture_digit2),
        G("微风") + "\");",
    };
    std::string record = "new Array(\"";
    for (size_t i = 0; i < fields.size(); ++i)
        record += (i ? "\",\"" : "") + fields[i];
    return record;
}

inline std::string Page(const std::vector<City> &cities)
{
    std::string page = "<html><script>\r\nvar weather = [];\r\n";
    for (size_t i = 0; i < cities.size(); ++i)
        page += "weather[" + std::to_string(i) + "] = " + Record(cities[i]) + "\r\n";
    return page + "</script></html>\r\n";
}

} // namespace Weather_Fixture
