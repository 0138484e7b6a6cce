// zanto-http-get: one HTTP GET for the program, in a process of its own so that the libraries of
// HTTP and TLS leave memory with it. Reads the address from its input (at most 64 KiB), takes the
// largest body allowed as its one argument, writes the body to its output and ends with 0; on
// failure it writes why to its error output and ends with 1.
#include "platform/http/Http_Transfer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const size_t Max_Address_Bytes = 64 * 1024;

bool Read_Address(std::string &address)
{
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        if (got > Max_Address_Bytes - address.size())
            return false;
        address.append(buffer, got);
    }
    return !address.empty();
}

int Failed(const std::string &why)
{
    std::fprintf(stderr, "%s\n", why.c_str());
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    char *end = nullptr;
    const unsigned long long max_bytes = argc == 2 ? std::strtoull(argv[1], &end, 10) : 0;
    if (argc != 2 || !end || *end != '\0')
        return Failed("usage: zanto-http-get MAX_BYTES < ADDRESS");
    std::string address;
    if (!Read_Address(address))
        return Failed("no address, or one too long");
    std::string error;
    const std::optional<std::string> body = Http_Transfer::Get(address, size_t(max_bytes), &error);
    if (!body)
        return Failed(error);
    if (std::fwrite(body->data(), 1, body->size(), stdout) != body->size() || std::fflush(stdout) != 0)
        return Failed("the answer could not be handed over");
    return 0;
}
