#pragma once

#include <QTemporaryDir>
#include <string>

// A private program directory, temporary folder and configuration folder for one test;
// the platform layer is pointed at them while the object lives.
class Temp_Program
{
public:
    Temp_Program();
    ~Temp_Program();

    /** The program directory (GBK). */
    std::string Directory() const;
    /** A path inside the program directory (GBK, relative part joined with "/"). */
    std::string Path(const std::string &relative) const;
    /** Writes a file under the program directory, creating folders. */
    void Write(const std::string &relative, const std::string &bytes) const;
    std::string Read(const std::string &relative) const;

private:
    QTemporaryDir m_root;
};

/** The source tree, for test data. */
std::string Source_Directory();
