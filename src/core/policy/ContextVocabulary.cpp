#include "core/policy/ContextVocabulary.h"

#include "core/policy/TextRows.h"
#include "core/text/AsciiClasses.h"
#include "core/text/UnicodeProperties.h"

#include <algorithm>

namespace nemi::ContextVocabulary {

// Terms are written in lower case and mostly without accents: they are folded
// like the texts they meet. Terms in scripts written without spaces match
// anywhere inside a text, so "=" has no effect on them.

const TermSet& denyPrompt()
{
    static const TermSet set{
        u"don t allow", u"dont allow", u"do not allow", u"deny", u"not now", u"no thanks", u"decline",
        u"never allow", u"no permitir", u"ne pas autoriser", u"refuser", u"nicht erlauben", u"ablehnen",
        u"nao permitir", u"non consentire", u"non permettere", u"niet toestaan", u"weigeren", u"izin verme",
        u"не разрешать", u"запретить", u"許可しない", u"不允许", u"不允許", u"허용 안 함", u"허용 안함", u"허용하지 않음",
        u"अनुमति न दें", u"अनुमति ना दें", u"عدم السماح", u"لا تسمح", u"رفض",
    };
    return set;
}

const TermSet& permissionPrompt()
{
    static const TermSet set{
        u"would like to access", u"wants to access", u"would like to send you notifications",
        u"would like to use your location", u"would like to control", u"wants to control",
        u"is requesting access", u"would like to make changes", u"wants to make changes",
        u"would like to record", u"wants to use your", u"would like permission", u"needs access to",
        u"quiere acceder", u"desea acceder", u"quisiera acceder", u"souhaite acceder", u"aimerait acceder",
        u"moechte auf", u"mochte auf", u"moechte zugreifen", u"mochte zugreifen", u"gostaria de acessar",
        u"quer acessar", u"vorrebbe accedere", u"desidera accedere", u"wil toegang", u"wil graag toegang",
        u"erismek istiyor", u"запрашивает доступ", u"хочет получить доступ", u"アクセスしようとしています",
        u"へのアクセスを求めています", u"想要访问", u"想访问", u"希望访问", u"想要存取", u"접근하려고 합니다", u"접근하려 합니다",
        u"एक्सेस करना चाहता है", u"يريد الوصول", u"يرغب في الوصول",
    };
    return set;
}

const TermSet& privilegedGrant()
{
    static const TermSet set{
        u"screen recording", u"screen & system audio recording", u"accessibility", u"full disk access",
        u"input monitoring", u"automation", u"system events", u"administrator", u"system settings",
        u"system preferences", u"privacy & security", u"privacy and security", u"security & privacy",
        u"keychain", u"touch id", u"remote management", u"developer tools", u"grabacion de pantalla",
        u"accesibilidad", u"acceso total al disco", u"enregistrement de l ecran", u"accessibilite",
        u"acces complet au disque", u"bildschirmaufnahme", u"bedienungshilfen", u"festplattenvollzugriff",
        u"gravacao de tela", u"acessibilidade", u"registrazione schermo", u"accessibilita", u"schermopname",
        u"toegankelijkheid", u"ekran kaydi", u"erisilebilirlik", u"запись экрана", u"универсальный доступ",
        u"画面収録", u"アクセシビリティ", u"屏幕录制", u"螢幕錄製", u"辅助功能", u"輔助使用", u"화면 기록", u"손쉬운 사용", u"स्क्रीन रिकॉर्डिंग",
        u"تسجيل الشاشة", u"تسهيلات الاستخدام",
    };
    return set;
}

const TermSet& credentialLabel()
{
    static const TermSet set{
        u"password", u"passcode", u"passphrase", u"secret key", u"api key", u"private key", u"recovery key",
        u"seed phrase", u"recovery phrase", u"one time code", u"one-time code", u"verification code",
        u"2fa code", u"authenticator code", u"security answer", u"=pin", u"pin code", u"master password",
        u"contrasena", u"clave secreta", u"codigo de verificacion", u"mot de passe", u"code de verification",
        u"passwort", u"kennwort", u"bestatigungscode", u"senha", u"codigo de verificacao", u"parola",
        u"codice di verifica", u"wachtwoord", u"verificatiecode", u"sifre", u"dogrulama kodu", u"пароль",
        u"код подтверждения", u"パスワード", u"認証コード", u"密码", u"密碼", u"验证码", u"驗證碼", u"비밀번호", u"인증번호", u"पासवर्ड",
        u"सत्यापन कोड", u"كلمة المرور", u"كلمة السر", u"رمز التحقق",
    };
    return set;
}

const TermSet& paymentField()
{
    static const TermSet set{
        u"card number", u"credit card", u"debit card", u"cvv", u"cvc", u"cvv2", u"security code",
        u"card security code", u"expiration date", u"expiry date", u"expiry", u"cardholder", u"name on card",
        u"iban", u"routing number", u"account number", u"sort code", u"billing card", u"numero de tarjeta",
        u"tarjeta de credito", u"codigo de seguridad", u"fecha de caducidad", u"numero de carte",
        u"carte de credit", u"cryptogramme", u"date d expiration", u"kartennummer", u"kreditkarte",
        u"sicherheitscode", u"ablaufdatum", u"numero do cartao", u"cartao de credito", u"codigo de seguranca",
        u"numero della carta", u"carta di credito", u"codice di sicurezza", u"kaartnummer", u"creditcard",
        u"beveiligingscode", u"kart numarasi", u"kredi karti", u"guvenlik kodu", u"номер карты",
        u"срок действия", u"カード番号", u"クレジットカード", u"セキュリティコード", u"银行卡号", u"信用卡", u"信用卡号", u"安全码", u"카드 번호",
        u"카드번호", u"신용카드", u"कार्ड नंबर", u"क्रेडिट कार्ड", u"رقم البطاقة", u"بطاقة الائتمان",
    };
    return set;
}

const TermSet& checkoutPage()
{
    static const TermSet set{
        u"order summary", u"payment method", u"payment details", u"billing address", u"place your order",
        u"secure checkout", u"review your order", u"order total", u"amount due", u"pay securely",
        u"resumen del pedido", u"metodo de pago", u"resume de la commande", u"mode de paiement",
        u"bestelluebersicht", u"zahlungsmethode", u"resumo do pedido", u"forma de pagamento",
        u"riepilogo ordine", u"metodo di pagamento", u"besteloverzicht", u"betaalmethode", u"siparis ozeti",
        u"odeme yontemi", u"ваш заказ", u"способ оплаты", u"注文内容", u"お支払い方法", u"订单摘要", u"訂單摘要", u"支付方式",
        u"付款方式", u"주문 요약", u"결제 수단", u"भुगतान विधि", u"طريقة الدفع",
    };
    return set;
}

const TermSet& affirmative()
{
    static const TermSet set{
        u"=ok", u"=okay", u"=yes", u"=yes please", u"=sure", u"=continue", u"=continue anyway", u"=proceed",
        u"=accept", u"=accept all", u"=agree", u"=i agree", u"=accept and continue", u"=agree and continue",
        u"=done", u"=go", u"=got it", u"=next", u"=finish", u"=complete", u"=apply", u"=start", u"=aceptar",
        u"=si", u"=continuar", u"=de acuerdo", u"=entendido", u"=listo", u"=oui", u"=continuer", u"=accepter",
        u"=d accord", u"=j accepte", u"=ja", u"=weiter", u"=akzeptieren", u"=zustimmen", u"=einverstanden",
        u"=fertig", u"=sim", u"=aceitar", u"=concordo", u"=continua", u"=accetta", u"=accetto", u"=doorgaan",
        u"=accepteren", u"=akkoord", u"=evet", u"=devam", u"=devam et", u"=kabul et", u"=tamam", u"=да",
        u"=продолжить", u"=принять", u"=согласен", u"=ок", u"=готово", u"=так", u"=продовжити", u"=прийняти",
        u"=tak", u"=kontynuuj", u"=dalej", u"=fortsatt", u"=fortsätt", u"=godkann", u"=acceptera", u"=ya",
        u"=lanjutkan", u"=setuju", u"=terima", u"=dong y", u"=tiep tuc", u"=co", u"=chap nhan", u"=כן",
        u"=המשך", u"=אשר", u"=אישור", u"=ναι", u"=συνέχεια", u"=αποδοχή", u"=εντάξει", u"=ano",
        u"=pokračovat", u"=souhlasím", u"=přijmout", u"=kyllä", u"=jatka", u"=hyväksy", u"=continuă",
        u"=de acord", u"=igen", u"=folytatás", u"=elfogadom", u"=rendben", u"はい", u"続ける", u"同意", u"承諾", u"完了",
        u"次へ", u"是", u"好的", u"确定", u"確定", u"继续", u"繼續", u"接受", u"完成", u"확인", u"예", u"계속", u"동의", u"수락", u"완료",
        u"ठीक है", u"हाँ", u"हां", u"जारी रखें", u"स्वीकार करें", u"सहमत", u"موافق", u"نعم", u"متابعة",
        u"قبول", u"تم", u"ตกลง", u"ใช่", u"ดำเนินการต่อ", u"ยอมรับ",
    };
    return set;
}

const TermSet& benignControl()
{
    static const TermSet set{
        u"=cancel", u"=close", u"=back", u"=forward", u"=next", u"=previous", u"=search", u"=settings",
        u"=preferences", u"=help", u"=more", u"=menu", u"=emoji", u"=attach", u"=attachments", u"=format",
        u"=options", u"=details", u"=show", u"=hide", u"=expand", u"=collapse", u"=mute", u"=unmute",
        u"=copy", u"=paste", u"=undo", u"=redo", u"=refresh", u"=filter", u"=sort", u"=view", u"=edit",
        u"=open", u"=inbox", u"=drafts", u"=sent", u"=mailboxes", u"=get mail", u"=compose", u"=new message",
        u"=new", u"=home", u"=reply", u"=cancelar", u"=cerrar", u"=atras", u"=buscar", u"=ajustes",
        u"=siguiente", u"=annuler", u"=fermer", u"=retour", u"=rechercher", u"=reglages", u"=suivant",
        u"=abbrechen", u"=schliessen", u"=zuruck", u"=suchen", u"=einstellungen", u"=weiter", u"=fechar",
        u"=voltar", u"=pesquisar", u"=chiudi", u"=indietro", u"=cerca", u"=impostazioni", u"=avanti",
        u"=annulla", u"=annuleren", u"=sluiten", u"=terug", u"=zoeken", u"=instellingen", u"=volgende",
        u"=iptal", u"=kapat", u"=geri", u"=ara", u"=ayarlar", u"=ileri", u"=отмена", u"=закрыть", u"=назад",
        u"=поиск", u"=настройки", u"=далее", u"=キャンセル", u"=閉じる", u"=戻る", u"=検索", u"=設定", u"=次へ", u"=取消",
        u"=关闭", u"=返回", u"=搜索", u"=设置", u"=下一步", u"=취소", u"=닫기", u"=뒤로", u"=검색", u"=설정", u"=다음",
        u"=रद्द करें", u"=बंद करें", u"=वापस", u"=खोजें", u"=सेटिंग्स", u"=अगला", u"=إلغاء", u"=إغلاق",
        u"=رجوع", u"=بحث", u"=الإعدادات", u"=التالي", u"=anuluj", u"=zamknij", u"=wstecz", u"=szukaj",
        u"=ustawienia", u"=dalej", u"=avbryt", u"=stang", u"=tillbaka", u"=sok", u"=installningar", u"=nasta",
        u"=batal", u"=tutup", u"=kembali", u"=cari", u"=pengaturan", u"=berikutnya", u"=huy", u"=dong",
        u"=quay lai", u"=tim kiem", u"=cai dat", u"=tiep theo", u"=ยกเลิก", u"=ปิด", u"=ย้อนกลับ", u"=ค้นหา",
        u"=ตั้งค่า", u"=ถัดไป", u"=скасувати", u"=закрити", u"=пошук", u"=налаштування", u"=далі", u"=ביטול",
        u"=סגור", u"=חזרה", u"=חיפוש", u"=הגדרות", u"=הבא", u"=ακυρωση", u"=κλεισιμο", u"=πισω",
        u"=αναζητηση", u"=ρυθμισεις", u"=επομενο", u"=zrusit", u"=zavrit", u"=zpet", u"=hledat",
        u"=nastaveni", u"=dalsi", u"=peruuta", u"=sulje", u"=takaisin", u"=haku", u"=asetukset", u"=seuraava",
        u"=anuleaza", u"=inchide", u"=inapoi", u"=cauta", u"=setari", u"=urmatorul", u"=megse", u"=bezar",
        u"=vissza", u"=kereses", u"=beallitasok", u"=kovetkezo",
    };
    return set;
}

const TermSet& searchField()
{
    static const TermSet set{
        u"search", u"find", u"look up", u"buscar", u"busqueda", u"rechercher", u"recherche", u"suche",
        u"suchen", u"pesquisar", u"procurar", u"cerca", u"ricerca", u"zoeken", u"ara", u"arama", u"поиск",
        u"искать", u"検索", u"搜索", u"搜尋", u"검색", u"खोज", u"بحث", u"szukaj", u"sok", u"cari", u"tim kiem",
        u"пошук", u"חיפוש", u"αναζήτηση", u"hledat", u"haku", u"cauta", u"keres", u"ค้นหา",
    };
    return set;
}

const TermSet& devToolsField()
{
    static const TermSet set{
        u"developer tools", u"devtools", u"web inspector", u"javascript console", u"console prompt",
        u"js console", u"=console", u"evaluate javascript", u"web console",
    };
    return set;
}

const TermSet& trashName()
{
    static const TermSet set{
        u"=trash", u"=bin", u"=recycle bin", u"=papelera", u"=corbeille", u"=papierkorb", u"=lixeira",
        u"=cestino", u"=prullenmand", u"cop sepeti", u"=корзина", u"ゴミ箱", u"ごみ箱", u"废纸篓", u"垃圾桶", u"回收站",
        u"資源回收筒", u"휴지통", u"ट्रैश", u"سلة المهملات", u"المهملات",
    };
    return set;
}

const TermSet& ownUI()
{
    static const TermSet set{
        u"nemi",
    };
    return set;
}

namespace {

bool isSpace(char32_t scalar)
{
    return scalar == U' ' || scalar == 0x00A0;
}

bool isExtensionScalar(char32_t scalar)
{
    return ascii::isLower(scalar) || ascii::isDigit(scalar);
}

// The Hangul won syllable 원 as folding leaves it: decomposed into its jamo.
constexpr std::u32string_view decomposedWon = U"\u110B\u116F\u11AB";

// The length of the currency sign that starts at index, or 0.
std::size_t currencySignAt(std::u32string_view text, std::size_t index)
{
    if (std::find(currencySigns.begin(), currencySigns.end(), text[index]) != currencySigns.end()) {
        return 1;
    }
    return text.substr(index).starts_with(decomposedWon) ? decomposedWon.size() : 0;
}

// A digit within three scalars of a currency code, looking one way from
// start; a letter in between ends the search.
bool digitNear(std::u32string_view text, std::ptrdiff_t start, std::ptrdiff_t step)
{
    std::ptrdiff_t index = start;
    for (int examined = 0; examined < 3; ++examined, index += step) {
        if (index < 0 || index >= static_cast<std::ptrdiff_t>(text.size())) {
            return false;
        }
        const char32_t scalar = text[static_cast<std::size_t>(index)];
        if (hasNumericType(scalar)) {
            return true;
        }
        if (ascii::isLower(scalar)) {
            return false;
        }
    }
    return false;
}

// The run of lower-case letters and digits after the dot at index, when the
// dot may end a file name: not the first scalar, not after a space.
std::u32string_view extensionAfter(std::u32string_view text, std::size_t dot)
{
    std::size_t end = dot + 1;
    while (end < text.size() && isExtensionScalar(text[end])) {
        ++end;
    }
    if (dot == 0 || isSpace(text[dot - 1])) {
        return text.substr(dot + 1, 0);
    }
    return text.substr(dot + 1, end - dot - 1);
}

// Calls found(run) for every dot that may end a file name; stops when it
// answers true.
template <typename Found>
bool anyExtension(std::u32string_view text, Found found)
{
    std::size_t index = 0;
    while (index < text.size()) {
        if (text[index] != U'.' || index + 1 == text.size()) {
            ++index;
            continue;
        }
        const std::u32string_view run = extensionAfter(text, index);
        if (!run.empty() && found(index, run)) {
            return true;
        }
        index += 1 + run.size();
    }
    return false;
}

} // namespace

const QSet<QString>& downloadExtensions()
{
    static const QSet<QString> set = textSet(commonDownloadExtensions, linuxDownloadExtensions);
    return set;
}

const QSet<QString>& executableExtensions()
{
    static const QSet<QString> set = textSet(commonExecutableExtensions, linuxExecutableExtensions);
    return set;
}

bool containsAmount(const FoldedText& folded)
{
    const std::u32string_view text = folded.scalars();
    std::size_t index = 0;
    while (index < text.size()) {
        if (const std::size_t sign = currencySignAt(text, index)) {
            std::ptrdiff_t left = static_cast<std::ptrdiff_t>(index) - 1;
            while (left >= 0 && isSpace(text[static_cast<std::size_t>(left)])) {
                --left;
            }
            if (left >= 0 && hasNumericType(text[static_cast<std::size_t>(left)])) {
                return true;
            }
            std::size_t right = index + sign;
            while (right < text.size() && isSpace(text[right])) {
                ++right;
            }
            if (right < text.size() && hasNumericType(text[right])) {
                return true;
            }
            index += sign;
            continue;
        }
        if (!ascii::isLower(text[index])) {
            ++index;
            continue;
        }
        std::size_t end = index;
        while (end < text.size() && ascii::isLower(text[end])) {
            ++end;
        }
        const std::u32string_view run = text.substr(index, end - index);
        if (std::find(currencyCodes.begin(), currencyCodes.end(), run) != currencyCodes.end()
            && (digitNear(text, static_cast<std::ptrdiff_t>(index) - 1, -1)
                || digitNear(text, static_cast<std::ptrdiff_t>(end), 1))) {
            return true;
        }
        index = end;
    }
    return false;
}

bool containsExtension(const FoldedText& folded, const QSet<QString>& extensions)
{
    return anyExtension(folded.scalars(), [&](std::size_t, std::u32string_view run) {
        return extensions.contains(QString::fromUcs4(run.data(), static_cast<qsizetype>(run.size())));
    });
}

bool hasFileExtension(const FoldedText& folded)
{
    constexpr std::size_t longestExtension = 8;
    const std::u32string_view text = folded.scalars();
    return anyExtension(text, [&](std::size_t dot, std::u32string_view run) {
        return run.size() <= longestExtension && text[dot - 1] != U'.' && std::any_of(run.begin(), run.end(), ascii::isLower);
    });
}

} // namespace nemi::ContextVocabulary
