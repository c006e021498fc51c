#pragma once
// Hears of actors that leave a battle: the combat screen tells each of its
// views, which drop what they hold of the actor. Both operations do nothing
// unless overridden.
class Actor;

class ActorObserver {
public:
    virtual ~ActorObserver() = default;
    // The actor was taken out of the battle's active lists.
    virtual void OnActorRemoved(Actor* actor) {}
    // The actor is being destroyed.
    virtual void OnActorDestroyed(Actor* actor) {}
};
