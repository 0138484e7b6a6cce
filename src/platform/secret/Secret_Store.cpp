/*
 * Reads, writes and removes secrets under a fixed service name through QtKeychain jobs. Each
 * function builds its job on the stack and hands it to Run, which sets the key, waits for the job
 * on a local event loop and reports its error text.
 */
#include "platform/secret/Secret_Store.h"

#include "platform/core/Codec.h"

#include <QEventLoop>
#include <qt6keychain/keychain.h>

namespace Secret_Store {
namespace {

const QString Service = QStringLiteral("ZANTO");

/** Runs a job to its end; its error, NoError on success. */
QKeychain::Error Run(QKeychain::Job &job, std::string_view key, std::string *error)
{
    // The job lives on the caller's stack, so it must not delete itself. No insecure fallback
    // store is allowed.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(Codec::To_Unicode(key));
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // User input waits until the job finishes, while other events still run.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (error)
        *error = job.error() == QKeychain::NoError ? std::string() : Codec::From_Unicode(job.errorString());
    return job.error();
}

} // namespace

std::optional<std::string> Read(std::string_view key, std::string *error)
{
    QKeychain::ReadPasswordJob job(Service);
    const QKeychain::Error result = Run(job, key, error);
    // A missing entry is not an error, so a result of nothing with empty error text means there is
    // no secret.
    if (result == QKeychain::EntryNotFound && error)
        error->clear();
    if (result != QKeychain::NoError)
        return std::nullopt;
    return job.binaryData().toStdString();
}

bool Write(std::string_view key, std::string_view secret, std::string *error)
{
    QKeychain::WritePasswordJob job(Service);
    job.setBinaryData(QByteArray(secret.data(), qsizetype(secret.size())));
    return Run(job, key, error) == QKeychain::NoError;
}

bool Remove(std::string_view key, std::string *error)
{
    QKeychain::DeletePasswordJob job(Service);
    const QKeychain::Error result = Run(job, key, error);
    if (result == QKeychain::EntryNotFound && error)
        error->clear();
    return result == QKeychain::NoError || result == QKeychain::EntryNotFound;
}

} // namespace Secret_Store
