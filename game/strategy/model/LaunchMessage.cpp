#include "game/strategy/model/LaunchMessage.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/Serializers.h"
#include "engine/core/StreamHelpers.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"

void TextListStreamer::Load(IDataStream& stream)
{
    if (!LoadSerializedCount(stream, "TextListStreamer::Load", m_Texts))
        return;
    for (size_t i = 0; i < m_Texts.size(); ++i) {
        if (!StreamReadStdString(stream, nullptr, m_Texts[i]) || stream.HasFailed()) {
            TrimAfterFailedElement(m_Texts, i, "TextListStreamer::Load");
            stream.MarkFailed();
            return;
        }
    }
}

void TextListStreamer::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(m_Texts.size()));
    for (const std::string& text : m_Texts)
        stream.WriteString(nullptr, text.c_str());
}

bool ReadTextList(IDataStream& stream, const char* label, std::vector<std::string>& texts)
{
    TextListStreamer streamer(texts);
    return stream.ReadObject(label, &streamer) && !stream.HasFailed();
}

bool WriteTextList(IDataStream& stream, const char* label, std::vector<std::string>& texts)
{
    TextListStreamer streamer(texts);
    return stream.WriteObject(label, &streamer);
}

void LaunchMessage::Load(IDataStream& stream)
{
    stream.ReadInt(nullptr, m_Kind);
    stream.ReadInt(nullptr, m_Player);
    StreamReadStdString(stream, nullptr, m_Label);
    m_Arguments.clear();
    ReadTextList(stream, nullptr, m_Arguments);
}

void LaunchMessage::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_Kind);
    stream.WriteInt(nullptr, m_Player);
    stream.WriteString(nullptr, m_Label.c_str());
    WriteTextList(stream, nullptr, m_Arguments);
}

char* LaunchMessage::Format(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return buffer;
    const std::string label = "@" + m_Label;
    const char* args[kMaxArguments] = {};
    for (size_t i = 0; i < kMaxArguments && i < m_Arguments.size(); ++i)
        args[i] = m_Arguments[i].c_str();
    return FormatStringArgs(buffer, size, Localize(label.c_str()), args[0], args[1], args[2], args[3],
                            args[4], args[5]);
}
