#pragma once
// The game's message registration: every family of message classes the game
// defines offers its classes, in the order the families stand in the wire
// order (the battle commands and battle messages first, then the strategy
// family), and then the whole wire order is registered. Start-up calls it
// once, before anything can reach the network; later calls change nothing.
//
// The battle families keep their places as placeholders until their classes
// exist; the strategy family then takes the ids 30 to 87 (the slot messages
// 30 to 43, SNMJoin 44 ... SNMGenericEvent 87).

// False when a family's offer was refused (logged); the registration still runs.
bool RegisterGameMessages();
