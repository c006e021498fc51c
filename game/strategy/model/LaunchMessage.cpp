/*
 * Streams a localised line with its arguments and turns it into text. LaunchMessage hands its
 * argument list to a TextListStreamer, which nests it as a child object and fills the caller's
 * vector directly. ReadTextList and WriteTextList offer the same wrapper for other lists.
 */
#include "game/strategy/model/LaunchMessage.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "engine/core/StringUtil.h"

template <class F> void TextListStreamer::Fields(F& f)
{
    // A missing count is an empty list; a text missing after it fails the list.
    f.Optional().List(nullptr, m_Texts, kMaxSerializedCount,
                      [](auto& each, std::string& text) { each.String(nullptr, text); });
}

void TextListStreamer::Load(IDataStream& stream)
{
    ReadFields(stream, *this, {"TextListStreamer::Load", true});
}

void TextListStreamer::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

// A false result can leave texts partly filled, so callers must check it before using the list.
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

template <class F> void LaunchMessage::Fields(F& f)
{
    f.Int(nullptr, m_Kind);
    f.Int(nullptr, m_Player);
    f.String(nullptr, m_Label);
    // A message without its list reads as one without arguments.
    f.LoadOnly([this] { m_Arguments.clear(); });
    // Holds a reference to m_Arguments, so it must not outlive this message.
    TextListStreamer arguments(m_Arguments);
    f.Object(nullptr, arguments);
}

DEFINE_FIELD_SAVE_LOAD(LaunchMessage)

char* LaunchMessage::Format(char* buffer, size_t size) const
{
    if (!buffer || size == 0)
        return buffer;
    // m_Label is stored without the marker: a label FOO is looked up as @FOO.
    const std::string label = "@" + m_Label;
    // Pointers borrowed from m_Arguments, used for this one call; places without an argument stay
    // null and arguments past the sixth are ignored.
    const char* args[kMaxArguments] = {};
    for (size_t i = 0; i < kMaxArguments && i < m_Arguments.size(); ++i)
        args[i] = m_Arguments[i].c_str();
    return FormatStringArgs(buffer, size, Localize(label.c_str()), args[0], args[1], args[2], args[3],
                            args[4], args[5]);
}
