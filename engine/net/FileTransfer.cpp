/*
 * Copies one file at a time from a FileSender to a FileReceiver by exchanging messages. The sender
 * announces the file and waits for a reply, then Update sends chunks while the number not yet
 * acknowledged stays below a limit. After the last acknowledgement it sends size and CRC, and the
 * receiver checks them against its temporary file before moving that file into place and
 * confirming. Both sides match messages by name and transfer id, and an error message from one
 * side fails the other. Update has to be called repeatedly for chunks to flow, while the receiver
 * acts only on messages.
 */
#include "engine/net/FileTransfer.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/StringUtil.h"
#include "engine/net/FileTransferMessages.h"
#include "engine/net/SyncClient.h"
#include "engine/net/SyncServer.h"

#include <strings.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace {

// Transfer ids come from one counter shared by every sender of the process, so
// two transfers never share one however close together they start. It starts
// from the clock rather than 0, so separate runs of a server seldom share ids.
// -1 means no transfer and is skipped.
int32_t NextTransferID()
{
    static std::atomic<uint32_t> s_NextID{RandomSeedFromTime()};
    int32_t id;
    // The counter is unsigned, so it wraps without overflow: 0xFFFFFFFF becomes -1 and is skipped,
    // and the next id is 0.
    do
        id = static_cast<int32_t>(s_NextID.fetch_add(1));
    while (id == -1);
    return id;
}

std::string Format(const char* format, ...) QV_PRINTF(1, 2);
std::string Format(const char* format, ...)
{
    // Text beyond 1023 characters is cut off, so a very long path shortens the message.
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    return text;
}

// Size and CRC-32 of a file on disk, read directly: the file being sent or
// received is a disk file, which the data file system may not mount (or may
// shadow with an archive entry of the same name).
bool ReadDiskFileCheck(const std::string& path, int64_t& size, uint32_t& crc)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // Starts the running CRC, which is then fed piece by piece, so the file need not fit in
    // memory. An empty file gives size 0 and CRC 0.
    uLong sum = crc32(0L, Z_NULL, 0);
    int64_t total = 0;
    unsigned char buffer[16384];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), file)) > 0) {
        sum = crc32(sum, buffer, static_cast<uInt>(got));
        total += static_cast<int64_t>(got);
    }
    // fread returns 0 both at the end and on an error, and only ferror tells them apart. On false
    // the outputs are not to be used.
    bool ok = !ferror(file);
    fclose(file);
    size = total;
    crc = static_cast<uint32_t>(sum);
    return ok;
}

template <typename T> const T* AsMessage(const NetMessage& message)
{
    // Compares the address of the type object, so it matches exactly T and not a type derived from
    // it. Null means another kind of message.
    return &message.GetType() == &T::s_Type ? static_cast<const T*>(&message) : nullptr;
}

void LogMismatch(const NetStringMessage& message, const std::string& name, int32_t id)
{
    LogWarning("FileTransfer: Received message for %s(%d), should be %s(%d)\n", message.m_Name.c_str(),
               message.m_ID, name.c_str(), id);
}

} // namespace

bool MakeDownloadPath(const std::string& name, std::string& path)
{
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 0; i <= name.size(); ++i) {
        // One step past the end supplies a separator, so the last part is pushed like the others.
        char c = i < name.size() ? name[i] : '/';
        if (c == '/' || c == '\\') {
            if (!part.empty() && part != ".")
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    // The last part becomes the file name, so ".." is refused, and so is an embedded zero
    // character, at which the C file functions would cut the path short.
    if (parts.empty() || parts.back() == ".." || parts.back().find('\0') != std::string::npos)
        return false;
    const std::string& base = parts.back();
    // The folder takes its canonical spelling, so the game finds what arrived
    // whatever case the sender used.
    const char* folder = kDownloadFolder;
    // Of the folders in the name, just a single known one is kept: "savedgames/slot1.sav" becomes
    // "SavedGames/slot1.sav", while "a/b/c.txt" lands as "c.txt" in kDownloadFolder.
    if (parts.size() == 2)
        for (const char* known : {"SavedGames", "Temp", kDownloadFolder})
            if (strcasecmp(parts[0].c_str(), known) == 0)
                folder = known;
    path = std::string(folder) + "/" + base;
    return true;
}

// ---------------------------------------------------------------- sender

FileSender::~FileSender()
{
    CloseFile();
}

void FileSender::CloseFile()
{
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
}

// Without a send function the message is logged and dropped, and the transfer's state stays as it
// was.
void FileSender::Send(NetMessage& message)
{
    if (m_Send)
        m_Send(message);
    else
        LogWarning("FileSender: no connection to send %s for %s.\n", message.GetType().m_pName,
                   m_Path.c_str());
}

// Ends the transfer and keeps the text in m_Error. tellReceiver is false when the receiver
// reported the error itself or has not heard of the transfer yet.
void FileSender::Fail(const std::string& text, bool tellReceiver)
{
    if (tellReceiver) {
        FNMError error(m_Path, m_TransferID, text);
        Send(error);
    }
    LogWarning("FileSender: %s\n", text.c_str());
    m_Step = STEP_FINISHED;
    m_State = STATE_FAILED;
    m_Error = text;
    CloseFile();
}

void FileSender::Start(FileTransferSend send, const std::string& destinationName, const std::string& path)
{
    // Clears what an earlier transfer left, so one sender can be used again for the next file.
    CloseFile();
    m_State = STATE_IDLE;
    m_Step = STEP_FINISHED;
    m_Error.clear();
    m_DestinationName.clear();
    m_Path.clear();
    m_TransferID = -1;
    m_FileSize = 0;
    m_FileCRC = 0;
    m_NextChunk = 1;
    m_AcknowledgedChunks = 0;
    m_bEndOfFile = false;

    m_pFile = fopen(path.c_str(), "rb");
    if (!m_pFile) {
        std::string text =
            Format("FileTransfer: Cannont open %s to send to %s.\n", path.c_str(), destinationName.c_str());
        LogWarning("FileSender: %s\n", text.c_str());
        m_Step = STEP_FINISHED;
        m_State = STATE_FAILED;
        m_Error = text;
        return;
    }
    m_Send = std::move(send);
    // Appears only in log and error texts. The name that goes over the wire, and that replies must
    // repeat, is m_Path.
    m_DestinationName = destinationName;
    m_Path = path;
    m_TransferID = NextTransferID();
    int64_t size = 0;
    // Sizes travel as 32-bit signed numbers, so a larger file is refused. The receiver is not
    // told, because no announcement has gone out.
    if (!ReadDiskFileCheck(path, size, m_FileCRC) || size > INT32_MAX) {
        Fail(Format("Sender encountered an error reading %s.\n", path.c_str()), false);
        return;
    }
    m_FileSize = static_cast<int32_t>(size);
    m_ChunkSize = kFileChunkSize;

    FNMSendNotify notify(m_Path, m_TransferID, m_FileSize);
    Send(notify);
    LogDebug("FileTransfer: Start sending %s (%s bytes) to %s.\n", m_Path.c_str(),
             FormatGroupedNumber(m_FileSize).c_str(), m_DestinationName.c_str());
    // No chunk leaves before the receiver's reply moves the step on to STEP_SEND_CHUNK.
    m_Step = STEP_WAIT_SEND_REPLY;
    m_State = STATE_SENDING;
}

void FileSender::Start(SyncServer* server, NetClientRecord* client, const std::string& destinationName,
                       const std::string& path)
{
    FileTransferSend send;
    // The lambda holds bare pointers, so server and client must outlive the sending. A null server
    // leaves the function empty, and Send then only logs.
    if (server)
        send = [server, client](NetMessage& message) { server->SendTo(client, message); };
    Start(std::move(send), destinationName, path);
}

void FileSender::Update()
{
    // The last chunk (it may be empty) is the one that reached the end of the file.
    while (m_Step == STEP_SEND_CHUNK && m_pFile && !m_bEndOfFile &&
           m_NextChunk - 1 - m_AcknowledgedChunks < kChunksInFlight) {
        m_Buffer.resize(static_cast<size_t>(m_ChunkSize));
        size_t got = fread(m_Buffer.data(), 1, m_Buffer.size(), m_pFile);
        // The end shows only when a read runs past it. With chunks of 1000 bytes, a file of 2500
        // goes out as 1000, 1000 and 500, but one of 2000 as 1000, 1000 and an empty chunk.
        m_bEndOfFile = feof(m_pFile) != 0;
        // A short read is normal only at the end of the file; otherwise the receiver would get a
        // gap in the data.
        if (got != m_Buffer.size() && (!m_bEndOfFile || ferror(m_pFile))) {
            Fail(Format("Sender encountered an error reading %s.\n", m_Path.c_str()), true);
            return;
        }
        int32_t count = static_cast<int32_t>(got);
        FNMChunk chunk(m_Path, m_TransferID, m_NextChunk, m_Buffer.data(), count);
        Send(chunk);
        LogDebug("FileTransfer: Sending chunk %d of %s (%s bytes) to %s.\n", m_NextChunk, m_Path.c_str(),
                 FormatGroupedNumber(count).c_str(), m_DestinationName.c_str());
        ++m_NextChunk;
    }
    // m_NextChunk - 1 is the number of chunks sent. With a limit of 4 and nothing acknowledged,
    // m_NextChunk reaches 5, 5 - 1 - 0 is 4, and sending pauses until a reply arrives.
    if (m_Step == STEP_SEND_CHUNK &&
        (m_bEndOfFile || m_NextChunk - 1 - m_AcknowledgedChunks >= kChunksInFlight))
        m_Step = STEP_WAIT_CHUNK_REPLY;
}

// True means the message belonged to this transfer, even if handling it made the transfer fail;
// false leaves it for someone else.
bool FileSender::OnMessage(const NetMessage& message)
{
    const NetStringMessage* head = AsMessage<FNMSendReply>(message);
    if (!head)
        head = AsMessage<FNMChunkReply>(message);
    if (!head)
        head = AsMessage<FNMDoneReply>(message);
    if (!head)
        head = AsMessage<FNMError>(message);
    if (!head)
        return false;
    // A late reply to an earlier transfer of the same file differs in its id and must not advance
    // this one.
    if (head->m_Name != m_Path || head->m_ID != m_TransferID) {
        LogMismatch(*head, m_Path, m_TransferID);
        return false;
    }

    if (AsMessage<FNMSendReply>(message)) {
        m_Step = STEP_SEND_CHUNK;
    } else if (AsMessage<FNMChunkReply>(message)) {
        // Only a chunk that was sent can be acknowledged.
        if (m_AcknowledgedChunks < m_NextChunk - 1)
            ++m_AcknowledgedChunks;
        // More of the file remains, and one acknowledgement has made room for another chunk, which
        // the next Update sends.
        if (!m_bEndOfFile) {
            m_Step = STEP_SEND_CHUNK;
        } else if (m_Step == STEP_WAIT_CHUNK_REPLY && m_AcknowledgedChunks == m_NextChunk - 1) {
            // Size and CRC are read again now, so they describe the file as it stands after its
            // last chunk. Moving on to STEP_WAIT_DONE_REPLY keeps a further chunk reply from
            // sending them twice.
            int64_t size = 0;
            uint32_t crc = 0;
            if (!ReadDiskFileCheck(m_Path, size, crc) || size > INT32_MAX) {
                Fail(Format("Sender encountered an error reading %s.\n", m_Path.c_str()), true);
                return true;
            }
            FNMDone done(m_Path, m_TransferID, crc, static_cast<int32_t>(size));
            Send(done);
            m_Step = STEP_WAIT_DONE_REPLY;
        }
    } else if (AsMessage<FNMDoneReply>(message)) {
        m_Step = STEP_FINISHED;
        m_State = STATE_SENT;
        CloseFile();
        LogDebug("FileTransfer: %s successfully sent to %s.\n", m_Path.c_str(), m_DestinationName.c_str());
    } else if (const FNMError* error = AsMessage<FNMError>(message)) {
        // Not reported back, since the error came from the receiver; answering errors with errors
        // would bounce them between the two sides.
        Fail(error->m_Error, false);
    }
    return true;
}

float FileSender::GetProgress() const
{
    if (m_FileSize <= 0)
        return 0.0f;
    // Counts acknowledged chunks at full size, so the last one can carry the result past 1: three
    // chunks of 1000 for a file of 2500 give 1.2. The product is formed in double, where it cannot
    // overflow 32 bits.
    return static_cast<float>(static_cast<double>(m_AcknowledgedChunks) * m_ChunkSize / m_FileSize);
}

// ---------------------------------------------------------------- receiver

FileReceiver::~FileReceiver()
{
    Reset();
}

void FileReceiver::CloseFile()
{
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = nullptr;
}

void FileReceiver::Send(NetMessage& message)
{
    if (m_Send)
        m_Send(message);
    else
        LogWarning("FileReceiver: no connection to send %s for %s.\n", message.GetType().m_pName,
                   m_FileName.c_str());
}

// Closes the temporary file but leaves it on disk with m_TempPath set; the next Reset, from Start
// or the destructor, removes it.
void FileReceiver::Fail(const std::string& text, bool tellSender)
{
    if (tellSender) {
        FNMError error(m_FileName, m_TransferID, text);
        Send(error);
    }
    LogWarning("FileReceiver: %s\n", text.c_str());
    m_State = STATE_FAILED;
    m_Error = text;
    CloseFile();
}

void FileReceiver::Reset()
{
    CloseFile();
    // Set only while an unfinished download exists, so a file already moved into place is not
    // touched. The error code keeps a failed removal from throwing.
    if (!m_TempPath.empty()) {
        std::error_code ec;
        std::filesystem::remove(m_TempPath, ec);
        m_TempPath.clear();
    }
    m_FileName.clear();
    m_Path.clear();
    m_TransferID = -1;
    m_State = STATE_IDLE;
    m_Error.clear();
    m_AnnouncedSize = 0;
    m_BytesReceived = 0;
}

void FileReceiver::Start(FileTransferSend send, const FNMSendNotify& notify)
{
    Reset();
    m_Send = std::move(send);
    // Name and id are stored before the checks below, because Fail puts them into its error
    // message and the sender ignores one that does not match.
    m_FileName = notify.m_Name;
    m_TransferID = notify.m_ID;
    m_AnnouncedSize = notify.m_FileSize;
    if (notify.m_FileSize < 0) {
        Fail(Format("Refused %s: announced size %d.\n", m_FileName.c_str(), notify.m_FileSize), true);
        return;
    }
    if (!MakeDownloadPath(m_FileName, m_Path)) {
        Fail(Format("Refused file name %s.\n", m_FileName.c_str()), true);
        return;
    }
    if (!CreateDirectories(m_Path.c_str(), true)) {
        Fail(Format("Unable to make the folder of %s.\n", m_Path.c_str()), true);
        return;
    }
    // Data goes to a side file first, so the final path does not show a half-received file.
    std::string tempPath = m_Path + ".tmp";
    m_pFile = fopen(tempPath.c_str(), "wb");
    if (!m_pFile) {
        Fail(Format("Unable to open %s for writing.\n", tempPath.c_str()), true);
        return;
    }
    // Recorded only once the file is open, so Reset does not remove a file this transfer did not
    // create or truncate.
    m_TempPath = tempPath;
    m_State = STATE_RECEIVING;
    FNMSendReply reply(m_FileName, m_TransferID);
    Send(reply);
    LogDebug("FileTransfer: Start downloading %s.\n", m_TempPath.c_str());
}

void FileReceiver::Start(SyncClient* client, const FNMSendNotify& notify)
{
    FileTransferSend send;
    if (client)
        send = [client](NetMessage& message) { client->SendToServer(message); };
    Start(std::move(send), notify);
}

bool FileReceiver::OnMessage(const NetMessage& message)
{
    const NetStringMessage* head = AsMessage<FNMChunk>(message);
    if (!head)
        head = AsMessage<FNMDone>(message);
    if (!head)
        head = AsMessage<FNMError>(message);
    if (!head)
        return false;
    if (head->m_Name != m_FileName || head->m_ID != m_TransferID) {
        LogMismatch(*head, m_FileName, m_TransferID);
        return false;
    }

    // Chunks are appended in the order they arrive, and the index is not used to place them, so
    // delivery must be ordered. The total may not pass the announced size: with 2000 of 2500 bytes
    // received, a chunk of 500 fits and one of 600 fails the transfer.
    if (const FNMChunk* chunk = AsMessage<FNMChunk>(message)) {
        if (!m_pFile) {
            Fail("Received chunk, but file hasn't been opened yet.\n", true);
        } else if (!chunk->IsValid() || chunk->m_ByteCount != static_cast<int32_t>(chunk->m_Bytes.size()) ||
                   m_BytesReceived + chunk->m_ByteCount > m_AnnouncedSize) {
            Fail(Format("Chunk %d of %s does not fit the announced size.\n", chunk->m_ChunkIndex,
                        m_FileName.c_str()),
                 true);
        } else {
            size_t count = chunk->m_Bytes.size();
            // An empty chunk writes nothing but is acknowledged all the same; the sender counts it
            // and would otherwise wait for it before finishing.
            if (count == 0 || fwrite(chunk->m_Bytes.data(), 1, count, m_pFile) == count) {
                m_BytesReceived += static_cast<int64_t>(count);
                FNMChunkReply reply(m_FileName, m_TransferID);
                Send(reply);
                LogDebug("FileTransfer: Received chunk %d (%s bytes) of %s.\n", chunk->m_ChunkIndex,
                         FormatGroupedNumber(chunk->m_ByteCount).c_str(), chunk->m_Name.c_str());
            } else {
                Fail(Format("Error occurred writing chunk to %s.\n", m_FileName.c_str()), true);
            }
        }
    } else if (const FNMDone* done = AsMessage<FNMDone>(message)) {
        if (!m_pFile) {
            Fail("Received done message, but file wasn't even open.\n", true);
            return true;
        }
        // Closing flushes what is still buffered, so a full disk may show up only here, and the
        // check below has to read the complete file. The pointer is cleared whatever the result,
        // since a stream must not be closed twice.
        bool written = fclose(m_pFile) == 0;
        m_pFile = nullptr;
        int64_t size = -1;
        uint32_t crc = 0;
        // The size comparison also catches a file that ended early, since chunks are only checked
        // against the upper limit.
        if (written && ReadDiskFileCheck(m_TempPath, size, crc) && size == done->m_FileSize &&
            crc == done->m_FileCRC) {
            // A missing old file is no error: rename sets the error code anew, so only its own
            // outcome is tested.
            std::error_code ec;
            std::filesystem::remove(m_Path, ec);
            std::filesystem::rename(m_TempPath, m_Path, ec);
            if (ec) {
                Fail(Format("Unable to move %s into place (%s).\n", m_TempPath.c_str(), ec.message().c_str()),
                     true);
                return true;
            }
            // Sent after the move, so when the sender reaches STATE_SENT the file is already under
            // its final name.
            FNMDoneReply reply(m_FileName, m_TransferID);
            Send(reply);
            LogDebug("FileTransfer: %s successfully downloaded.\n", m_FileName.c_str());
            // The temporary file has become the final one, and Reset has nothing left to remove.
            m_TempPath.clear();
            m_State = STATE_RECEIVED;
        } else {
            Fail(Format("CRC check failed for %s.\n", m_FileName.c_str()), true);
        }
    } else if (const FNMError* error = AsMessage<FNMError>(message)) {
        // The sender reported this error, so it is recorded here and not sent back.
        Fail(error->m_Error, false);
    }
    return true;
}
