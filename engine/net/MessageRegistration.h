#pragma once
// The one place that registers every message family, in wire order. Message ids
// are registration order and travel on the wire, so every machine must call this
// once at start-up, before any message is created or read, and before any other
// registration (tests register their own classes after it).
//
// Append only: a family or placeholder inserted anywhere but the end shifts the
// id of every class after it. A test pins the ordered names and ids.

// Registers the lockstep, file-transfer and network-layer families, in that
// order. Safe to call more than once: classes that have an id keep it.
void RegisterAllMessages();
