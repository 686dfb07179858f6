/*
 * Passes the bytes a Qt writer produces on to an OutputFile and holds back the exception of a
 * failed append, so that it can be rethrown once the writer's code has returned.
 */
#include "OutputFileDevice.h"

#include "OutputFile.h"

namespace toolkit::grid {

OutputFileDevice::OutputFileDevice(OutputFile &file)
    : m_file(file) {
    open(QIODevice::WriteOnly);
}

void OutputFileDevice::rethrowFailure() const {
    if (m_failure)
        std::rethrow_exception(m_failure);
}

qint64 OutputFileDevice::readData(char *, qint64) {
    return -1;
}

qint64 OutputFileDevice::writeData(const char *data, qint64 size) {
    // After one failure nothing more reaches the file, so the exception kept is the first.
    if (m_failure)
        return -1;
    try {
        m_file.append(std::string_view(data, std::size_t(size)));
    } catch (...) {
        m_failure = std::current_exception();
        return -1;
    }
    return size;
}

} // namespace toolkit::grid
