#pragma once

#include <QUrl>

#include <string_view>

namespace Web_Address {

/**
 * The address of GBK bytes as the browser loads it: every byte stands as it is except those the
 * engine could not load as they are, which are percent-encoded (see the definition).
 */
QUrl From_Bytes(std::string_view address);

} // namespace Web_Address
