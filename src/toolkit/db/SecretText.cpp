/*
 * Overwrites the whole allocation behind a secret, spare room included, before letting it go, and
 * encodes to UTF-8 in one buffer.
 */
#include "SecretText.h"

#include <QStringEncoder>

#include <cstring>

namespace toolkit::db {

namespace {

// explicit_bzero: an overwrite the compiler may not drop as a dead store before the free.
template<typename Pointer>
void overwriteUnshared(Pointer &data) {
    if (!data.d_ptr() || data.isShared())
        return;
    using Element = std::remove_cv_t<std::remove_pointer_t<decltype(data.data())>>;
    // Parts of an earlier, longer value may remain before or after the current characters, so the
    // overwrite starts where the allocation does.
    Element *const start = data.data() - data.freeSpaceAtBegin();
    explicit_bzero(start, std::size_t(data.constAllocatedCapacity()) * sizeof(Element));
}

} // namespace

void wipeSecret(QString &text) {
    overwriteUnshared(text.data_ptr());
    text = QString();
}

void wipeSecret(QByteArray &bytes) {
    overwriteUnshared(bytes.data_ptr());
    bytes = QByteArray();
}

void wipeSecret(std::string &text) {
    explicit_bzero(text.data(), text.capacity());
    text.clear();
    text.shrink_to_fit();
}

std::string secretUtf8(const QString &text) {
    QStringEncoder encoder(QStringEncoder::Utf8);
    // requiredSpace() is an upper bound, so the string is only shortened later and never
    // reallocates, which would leave a freed copy.
    std::string bytes(std::size_t(encoder.requiredSpace(text.size())), '\0');
    char *const end = encoder.appendToBuffer(bytes.data(), text);
    bytes.resize(std::size_t(end - bytes.data()));
    return bytes;
}

} // namespace toolkit::db
