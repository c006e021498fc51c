#pragma once
// The strategy family's part in the wire order. Start-up calls
// OfferStrategyMessages and then RegisterAllMessages (engine/net/
// MessageRegistration.h); the classes of the family that are not built yet keep
// their places as placeholders.

// Offers every strategy message class built so far. False when any offer was
// refused (logged), for example because registration already ran.
bool OfferStrategyMessages();
