#include "sysutils/Record_Export.h"

#include "platform/core/Atomic_File.h"
#include "platform/core/Codec.h"
#include "platform/record_source/Record_Source.h"

#include <QElapsedTimer>

#include <optional>

namespace {

std::string Export_Block(int number, const std::vector<std::string> &labels, const std::vector<std::string> &values)
{
    const std::string rule(30, '-');
    std::string block = G("当前记录数:") + std::to_string(number) + "\r\n" + rule + "\r\n";
    for (size_t j = 0; j < labels.size() && j < values.size(); ++j)
        block += labels[j] + ": " + values[j] + "\r\n";
    return block + rule + "\r\n\r\n";
}

} // namespace

namespace Record_Export {

Result Write(Record_Source &records, const std::vector<std::string> &field_names, int index, const std::string &path,
             const std::function<bool()> &keep_going)
{
    std::vector<std::string> labels = field_names;
    for (std::string &label : labels)
        label.resize(std::max<size_t>(label.size(), 20), ' ');
    std::optional<Atomic_File> file; // made with the first record, so nothing exported writes nothing
    // A record that cannot be read ends the export unwritten: no block of it is ever made up.
    auto write = [&](int record) {
        const std::vector<std::string> *values = records.Go_To(record) ? records.Record_Values() : nullptr;
        if (!values)
            return false;
        if (!file)
            file.emplace(path);
        return file->Write(Export_Block(record + 1, labels, *values));
    };
    bool written = false;
    if (index >= 0) {
        written = write(index);
    } else {
        QElapsedTimer since_events;
        since_events.start();
        written = records.Has_Record(0);
        for (int k = 0; written && records.Has_Record(k); ++k) {
            written = write(k);
            if (since_events.elapsed() >= 30) {
                if (!keep_going())
                    return Result::Failed;
                since_events.restart();
            }
        }
    }
    // Records another program's lock kept from being read: the target stays as it was.
    if (!written || !file || records.Met_Lock() || !file->Commit())
        return Result::Failed;
    return records.Damaged() ? Result::Partial : Result::Written;
}

} // namespace Record_Export
