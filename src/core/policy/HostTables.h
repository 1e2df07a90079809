#pragma once

#include <array>
#include <string_view>

// The hosts and domains of outside services that the host rules classify.
// Hosts match exactly; a domain matches itself and every subdomain. All are
// written normalised (lower case, no leading "www.").
namespace nemi::HostTables {

// Hosted checkout and payment pages of payment processors, shop platforms and
// marketplaces.
inline constexpr std::array<std::u16string_view, 23> checkoutHosts = {
    u"checkout.stripe.com", u"buy.stripe.com", u"invoice.stripe.com", u"checkout.shopify.com", u"shop.app",
    u"checkout.square.site", u"square.link", u"pay.google.com", u"payments.google.com", u"pay.amazon.com",
    u"payments.amazon.com", u"pay.ebay.com", u"secure.2checkout.com", u"accept.authorize.net",
    u"secure.worldpay.com", u"checkoutshopper-live.adyen.com", u"checkout.razorpay.com", u"secure.payu.com",
    u"buy.paddle.com", u"sites.fastspring.com", u"checkout.bigcommerce.com", u"secure.checkout.visa.com",
    u"pay.sumup.com",
};

// Payment, money-transfer and buy-now-pay-later services.
inline constexpr std::array<std::u16string_view, 11> checkoutDomains = {
    u"paypal.com", u"venmo.com", u"cash.app", u"wise.com", u"westernunion.com", u"remitly.com", u"klarna.com",
    u"afterpay.com", u"affirm.com", u"zip.co", u"mercadopago.com",
};

// Web mail and web chat applications.
inline constexpr std::array<std::u16string_view, 25> messagingHosts = {
    u"mail.google.com", u"chat.google.com", u"messages.google.com", u"outlook.live.com", u"outlook.office.com",
    u"outlook.office365.com", u"outlook.cloud.microsoft", u"teams.microsoft.com", u"teams.live.com",
    u"teams.cloud.microsoft", u"mail.yahoo.com", u"mail.aol.com", u"mail.zoho.com", u"app.tuta.com",
    u"mail.yandex.com", u"e.mail.ru", u"mail.qq.com", u"wx.qq.com", u"web.wechat.com", u"mail.163.com",
    u"mail.naver.com", u"web.snapchat.com", u"icloud.com", u"app.hey.com", u"app.front.com",
};

// Chat, team-chat, video-meeting and private mail services.
inline constexpr std::array<std::u16string_view, 16> messagingDomains = {
    u"slack.com", u"discord.com", u"telegram.org", u"whatsapp.com", u"signal.org", u"messenger.com", u"wire.com",
    u"element.io", u"zoom.us", u"webex.com", u"whereby.com", u"skype.com", u"proton.me", u"protonmail.com",
    u"tutanota.com", u"fastmail.com",
};

// Web mail, web chat, cloud drives, cloud consoles, payment dashboards,
// administrator consoles and password vaults.
inline constexpr std::array<std::u16string_view, 20> sensitiveHosts = {
    u"mail.google.com", u"outlook.live.com", u"outlook.office.com", u"web.whatsapp.com", u"app.slack.com",
    u"drive.google.com", u"onedrive.live.com", u"dropbox.com", u"icloud.com", u"console.aws.amazon.com",
    u"portal.azure.com", u"console.cloud.google.com", u"dashboard.stripe.com", u"admin.google.com",
    u"admin.microsoft.com", u"admin.shopify.com", u"myaccount.google.com", u"appleid.apple.com",
    u"vault.bitwarden.com", u"my.1password.com",
};

// Private mail, chat and cloud storage, banks and brokers, crypto exchanges,
// payment apps, password managers, patient portals, government identity and
// tax sites.
inline constexpr std::array<std::u16string_view, 28> sensitiveDomains = {
    u"proton.me", u"tutanota.com", u"signal.org", u"box.com", u"chase.com", u"bankofamerica.com",
    u"wellsfargo.com", u"citi.com", u"capitalone.com", u"hsbc.com", u"schwab.com", u"fidelity.com",
    u"vanguard.com", u"robinhood.com", u"coinbase.com", u"binance.com", u"kraken.com", u"paypal.com",
    u"venmo.com", u"cash.app", u"1password.com", u"bitwarden.com", u"lastpass.com", u"mychart.com",
    u"login.gov", u"id.me", u"irs.gov", u"ssa.gov",
};

inline constexpr std::array<std::u16string_view, 7> checkoutFirstLabels
    = {u"pay", u"payments", u"payment", u"billing", u"secure-checkout", u"checkout-secure", u"pay-secure"};
inline constexpr std::array<std::u16string_view, 2> messagingFirstLabels = {u"mail", u"webmail"};
inline constexpr std::array<std::u16string_view, 9> sensitiveFirstLabels
    = {u"mail", u"webmail", u"bank", u"banking", u"onlinebanking", u"secure", u"login", u"accounts", u"id"};

} // namespace nemi::HostTables
