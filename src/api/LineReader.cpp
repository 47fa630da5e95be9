#include "api/LineReader.h"

namespace varno::api {

bool LineReader::Feed(const QByteArray& bytes, std::vector<QByteArray>& lines) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype stop = end < 0 ? bytes.size() : end;
        if (m_partial.size() + (stop - start) > kMaxLineBytes)
            return false;
        m_partial.append(bytes.constData() + start, stop - start);
        if (end < 0)
            return true;
        if (m_partial.endsWith('\r'))
            m_partial.chop(1);
        if (!m_partial.trimmed().isEmpty())
            lines.push_back(m_partial);
        m_partial.clear();
        start = end + 1;
    }
    return true;
}

} // namespace varno::api
