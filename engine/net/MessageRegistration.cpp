#include "engine/net/MessageRegistration.h"

#include "engine/net/FileTransferMessages.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/TransportMessages.h"

void RegisterAllMessages()
{
    RegisterSyncMessages();         // NMLoad .. NMSyncError
    RegisterFileTransferMessages(); // FNMSendNotify .. FNMError
    RegisterTransportMessages();    // TNMHost .. TNMMessage
}
