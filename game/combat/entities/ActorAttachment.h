#pragma once
// Something that hangs on an actor and must hear when the actor dies and when
// it is destroyed. The actor unlinks an attachment before it calls it, so the
// owner may let go of it, or free it, from inside the call.
class Actor;

class ActorAttachment {
public:
    ActorAttachment() = default;
    // Leaves its actor silently.
    virtual ~ActorAttachment() { Detach(); }
    ActorAttachment(const ActorAttachment&) = delete;
    ActorAttachment& operator=(const ActorAttachment&) = delete;

    // Links this at the back of the actor's attachments, out of any earlier
    // actor's first.
    void AttachTo(Actor& actor);
    void Detach();
    Actor* GetActor() const { return m_pActor; }

    virtual void OnActorDied(Actor& actor) = 0;
    virtual void OnActorDestroyed(Actor& actor) = 0;

private:
    friend class Actor;

    Actor* m_pActor = nullptr;
    ActorAttachment* m_pPrev = nullptr;
    ActorAttachment* m_pNext = nullptr;
};
