#pragma once
// Sending one file from a lockstep server to one client, in chunks of 4096
// bytes. The receiver acknowledges every chunk; the sender keeps a window of
// chunks in flight (kChunksInFlight), refilled as the acknowledgements come
// back, so the transfer goes as fast as the connection carries it while the
// game's own messages never queue behind more than that window. The receiver
// checks size and CRC-32 before it puts the file in place. Every message names
// the file and a fresh transfer id; both ends ignore messages of other transfers.
//
// A received file never lands where the sender's path points: its name is
// reduced to a base name inside a download folder (see MakeDownloadPath).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

class NetMessage;
class FNMSendNotify;
class NetClientRecord;
class SyncClient;
class SyncServer;

// How one end of a transfer sends a message to the other end (the server's
// SendTo for one client record, or the client's SendToServer).
using FileTransferSend = std::function<void(NetMessage& message)>;

// The folder where received files go unless their name names one of the
// folders that transfers are meant for ("SavedGames", "Temp").
constexpr const char* kDownloadFolder = "Downloads";

// The local path for a file name that came from a peer: its base name (after
// the last "/" or "\"), inside its folder when that folder is "SavedGames",
// "Temp" or kDownloadFolder (any case; the path spells it as here) and the name
// has no other folders, otherwise inside kDownloadFolder. False for a name
// without a usable base name ("", ".", "..").
bool MakeDownloadPath(const std::string& name, std::string& path);

class FileSender {
public:
    // Chunks sent and not yet acknowledged, at most: half of what the
    // transport keeps in flight for one connection (512 KB a second on a
    // link with a 250 ms round trip, far more on a local network).
    static constexpr int32_t kChunksInFlight = 32;

    enum State : int32_t { STATE_IDLE = 0, STATE_SENDING = 1, STATE_FAILED = 2, STATE_SENT = 3 };
    enum Step : int32_t {
        STEP_WAIT_SEND_REPLY = 0,
        STEP_WAIT_CHUNK_REPLY = 1,
        STEP_WAIT_DONE_REPLY = 2,
        STEP_FINISHED = 3,
        STEP_SEND_CHUNK = 5,
    };

    FileSender() = default;
    FileSender(const FileSender&) = delete;
    FileSender& operator=(const FileSender&) = delete;
    ~FileSender();

    // Starts sending the file at path; destinationName appears in log lines only.
    void Start(FileTransferSend send, const std::string& destinationName, const std::string& path);
    // Sends through the server's SendTo for that client.
    void Start(SyncServer* server, NetClientRecord* client, const std::string& destinationName,
               const std::string& path);
    // Called every frame: sends chunks while the window has room.
    void Update();
    // The owner passes every message from the client; true when it was this
    // transfer's.
    bool OnMessage(const NetMessage& message);
    // Fraction the receiver has acknowledged so far; can pass 1 once the
    // last chunk is acknowledged.
    float GetProgress() const;

    const std::string& GetPath() const { return m_Path; }
    State GetState() const { return m_State; }
    Step GetStep() const { return m_Step; }
    const std::string& GetError() const { return m_Error; }
    int32_t GetTransferID() const { return m_TransferID; }

private:
    void CloseFile();
    void Fail(const std::string& text, bool tellReceiver);
    void Send(NetMessage& message);

    State m_State = STATE_IDLE;
    std::string m_Error;
    Step m_Step = STEP_FINISHED;
    FileTransferSend m_Send;
    std::string m_DestinationName;
    std::string m_Path;
    FILE* m_pFile = nullptr;
    bool m_bEndOfFile = false;
    int32_t m_TransferID = -1;
    int32_t m_FileSize = 0;
    uint32_t m_FileCRC = 0;
    int32_t m_ChunkSize = 4096;
    // The number of the next chunk to send (from 1), and how many chunks the
    // receiver has acknowledged.
    int32_t m_NextChunk = 1;
    int32_t m_AcknowledgedChunks = 0;
    std::vector<uint8_t> m_Buffer;
};

class FileReceiver {
public:
    enum State : int32_t { STATE_IDLE = 0, STATE_RECEIVING = 1, STATE_FAILED = 2, STATE_RECEIVED = 3 };

    FileReceiver() = default;
    FileReceiver(const FileReceiver&) = delete;
    FileReceiver& operator=(const FileReceiver&) = delete;
    // Resets: a transfer that did not finish leaves no temporary file behind.
    ~FileReceiver();

    // Called by the owner when a notify arrives; replies through send.
    void Start(FileTransferSend send, const FNMSendNotify& notify);
    // Replies through the client's SendToServer.
    void Start(SyncClient* client, const FNMSendNotify& notify);
    // The owner passes every message; true when it was this transfer's.
    bool OnMessage(const NetMessage& message);
    // Closes the file, deletes a left-over temporary file and goes idle.
    void Reset();

    State GetState() const { return m_State; }
    const std::string& GetError() const { return m_Error; }
    // The name as the sender gave it (every message of the transfer carries it).
    const std::string& GetName() const { return m_FileName; }
    // Where the file is written on this machine.
    const std::string& GetPath() const { return m_Path; }
    int32_t GetTransferID() const { return m_TransferID; }

private:
    void Fail(const std::string& text, bool tellSender);
    void Send(NetMessage& message);
    void CloseFile();

    FileTransferSend m_Send;
    FILE* m_pFile = nullptr;
    std::string m_FileName;
    std::string m_Path;
    std::string m_TempPath;
    int32_t m_TransferID = -1;
    State m_State = STATE_IDLE;
    std::string m_Error;
    // Bounds every chunk: a peer cannot write past what it announced.
    int64_t m_AnnouncedSize = 0;
    int64_t m_BytesReceived = 0;
};
