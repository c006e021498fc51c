#pragma once
// The strategy family's part in the wire order. Start-up calls
// OfferStrategyMessages and then RegisterAllMessages (engine/net/
// MessageRegistration.h). The combat commands and battle messages ahead of
// the family keep their places as placeholders until their classes exist.

// Offers every strategy message class. False when any offer was refused
// (logged), for example because registration already ran.
bool OfferStrategyMessages();
