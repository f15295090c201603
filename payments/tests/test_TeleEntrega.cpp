// Rules of the home-delivery page without a window: the confirmation rules in their order with
// their messages, the negotiated hour, the postal-code step, the key filter, the branch list and
// the record's preparation.

#include <gtest/gtest.h>

#include "payments/uTeleEntrega.h"
#include "testing/Printers.h"

namespace {

// The fixed server date. The valid record negotiates for this same day, so the date rule passes in
// the base case, and the "yesterday" and "tomorrow" cases sit exactly one day on either side of
// it.
const QDate kHoje(2026, 12, 12);

// Builds a context as if the lookups succeeded: the city read and the neighbourhood's city both
// equal the valid record's city, and the neighbourhood read equals its neighbourhood, so no code
// rule fires on the base record. The branch list mixes CRLF and LF endings and starts one line
// with a space, so branch 12 is found through " 12".
TeleEntrega::Contexto contexto() {
    TeleEntrega::Contexto c;
    c.cidadeLida = 3550308;
    c.bairroLido = 1;
    c.cidadeDoBairroLido = 3550308;
    c.dataServidor = kHoje;
    c.listaFiliais = QStringLiteral("001 MATRIZ\r\n 12 CAMPINAS\n002 CENTRO");
    return c;
}

// Init_Reg_TeleEntrega runs first, so every field not set here holds its reset value. The result
// passes every rule, and each case below changes only what it tests.
TReg_DadosTeleEntrega valido() {
    TReg_DadosTeleEntrega r;
    Init_Reg_TeleEntrega(r);
    r.Telefone = "3333-4444";
    r.Endereco = "RUA DAS FLORES";
    r.Numero = "120";
    r.CodCidade = 3550308;
    r.CodBairro = 1;
    r.DataNegociada = kHoje;
    return r;
}

const QString kTelefoneRegra = "Para vendas do tipo Tele-Entrega é necessário informar o campo telefone.";
const QString kLogradouroRegra =
    "Para vendas do tipo Tele-Entrega é necessário informar os campos de logradouro e Nr.";
const QString kCidadeDifere = "Cidade atual difere da informada anteriormente";
const QString kFaltaCidade = "Falta informar o código da cidade";
const QString kBairroDifere = "Bairro atual difere do informado anteriormente";
const QString kFaltaBairro = "Falta informar o código do bairro";
const QString kData = "Data negociada com o cliente não deve ser inferior a data atual.";

}  // namespace

// Valida_Regras returns only the first rule that fails, as a message and the name of the control
// to focus; empty strings mean the record may be confirmed. "telephone before street" clears both
// fields and gets the telephone message, which proves the order. A code of 0 counts as not
// informed: both codes at 0 pass, only one at 0 asks for the other, and a city never found
// (cidadeLida 0) counts as differing. A null date fails like a past one.
TEST(TeleEntregaRegras, ConfirmationRulesInTheirOrder) {
    // muda may change the record, the context or both; status and campo are the expected Falha.
    // "(11)3333" passes with six digits while the seven-digit "3333444" fails, so the length the
    // telephone rule checks includes the brackets.
    struct Caso {
        const char* nome;
        std::function<void(TReg_DadosTeleEntrega&, TeleEntrega::Contexto&)> muda;
        QString status;
        QString campo;
    } casos[] = {
        {"complete record passes", [](auto&, auto&) {}, "", ""},
        {"no telephone", [](auto& r, auto&) { r.Telefone.clear(); }, kTelefoneRegra, "ovtTelefone"},
        {"telephone of 7 digits", [](auto& r, auto&) { r.Telefone = "3333444"; }, kTelefoneRegra,
         "ovtTelefone"},
        {"8 characters with brackets", [](auto& r, auto&) { r.Telefone = "(11)3333"; }, "", ""},
        {"telephone before street", [](auto& r, auto&) { r.Telefone.clear(), r.Endereco.clear(); },
         kTelefoneRegra, "ovtTelefone"},
        {"no street", [](auto& r, auto&) { r.Endereco.clear(); }, kLogradouroRegra, "ovtEndereco"},
        {"no number", [](auto& r, auto&) { r.Numero.clear(); }, kLogradouroRegra, "ovtEndereco"},
        {"city other than the one read", [](auto& r, auto&) { r.CodCidade = 3509502; }, kCidadeDifere,
         "ovtCidade"},
        {"city never found", [](auto&, auto& c) { c.cidadeLida = 0; }, kCidadeDifere, "ovtCidade"},
        {"neighbourhood without city", [](auto& r, auto&) { r.CodCidade = 0; }, kFaltaCidade, "ovtCidade"},
        {"neighbourhood other than the one read", [](auto& r, auto&) { r.CodBairro = 2; }, kBairroDifere,
         "ovtBairro"},
        {"neighbourhood read in another city", [](auto&, auto& c) { c.cidadeDoBairroLido = 3509502; },
         kBairroDifere, "ovtBairro"},
        {"city without neighbourhood", [](auto& r, auto&) { r.CodBairro = 0; }, kFaltaBairro, "ovtBairro"},
        {"no codes at all", [](auto& r, auto&) { r.CodCidade = r.CodBairro = 0; }, "", ""},
        {"yesterday", [](auto& r, auto&) { r.DataNegociada = kHoje.addDays(-1); }, kData, "ovtDataNegociada"},
        {"no date", [](auto& r, auto&) { r.DataNegociada = QDate(); }, kData, "ovtDataNegociada"},
        {"tomorrow", [](auto& r, auto&) { r.DataNegociada = kHoje.addDays(1); }, "", ""},
        {"branch in the list", [](auto& r, auto&) { r.FilialEntrega = 12; }, "", ""},
        {"branch not in the list",
         [](auto& r, auto& c) {
             // Branch 3 matches none of the list's codes 1, 12 and 2. textoFilial is what the
             // message quotes, not FilialEntrega.
             r.FilialEntrega = 3;
             c.textoFilial = "3";
         },
         "A filial informada como Centralizadora de Tele-Entrega (\"3\") não existe cadastrada no sistema. "
         "Por "
         "favor, informe uma filial válida",
         "ovtFilialTE"},
    };
    // Each case gets fresh copies of the record and context, so no change leaks into the next
    // case; SCOPED_TRACE names the case in any failure.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TReg_DadosTeleEntrega r = valido();
        TeleEntrega::Contexto ctx = contexto();
        c.muda(r, ctx);
        const TeleEntrega::Falha f = TeleEntrega::Valida_Regras(r, ctx);
        EXPECT_EQ(f.status, c.status);
        EXPECT_EQ(f.campo, c.campo);
    }
}

// The first three characters of each line are read as the code: "001" gives 1, " 12" gives 12 and
// "150BH" gives 150, while "XYZ" and the empty line give no code. 15 and 120 fail, so a code must
// equal the whole field rather than begin it.
TEST(TeleEntregaRegras, BranchListReadsTheFirstThreeCharactersOfEachLine) {
    const QString lista = "001 MATRIZ\r\n 12 CAMPINAS\nXYZ\n\n150BH";
    for (int f : {1, 12, 150}) EXPECT_TRUE(TeleEntrega::FilialNaLista(f, lista)) << f;
    for (int f : {0, 2, 15, 120}) EXPECT_FALSE(TeleEntrega::FilialNaLista(f, lista)) << f;
}

// HoraVazia is true for the mask's bare separator, spaces or underscores. HoraValida accepts hours
// 00 to 23 and minutes 00 to 59, so "24:00" and "12:60" are refused, letters are refused, and
// "07:5" passes with a one-digit minute.
TEST(TeleEntregaRegras, NegotiatedHour) {
    const struct {
        const char* texto;
        bool vazia;
        bool valida;
    } casos[] = {
        {":", true, false},      {"  :  ", true, false},  {"__:__", true, false},  {"23:59", false, true},
        {"00:00", false, true},  {"24:00", false, false}, {"25:00", false, false}, {"12:61", false, false},
        {"12:60", false, false}, {"ab:10", false, false}, {"07:5", false, true},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TeleEntrega::HoraVazia(c.texto), c.vazia) << c.texto;
        // HoraValida is asked only about a non-empty hour, since an empty one is its own case
        // rather than an invalid one.
        if (!c.vazia) {
            EXPECT_EQ(TeleEntrega::HoraValida(c.texto), c.valida) << c.texto;
        }
    }
}

// Passo_CEP takes the typed code, the last code looked up and whether the address is already
// filled. Blank text is Vazio even when filled, and 7 or 9 digits are Invalido. "01.001-000" has
// eight digits once the dot and dash are dropped, so it is looked up. The same code as the last
// gives Repetido only when the address is filled; otherwise, or with another code, it is looked up
// again.
TEST(TeleEntregaRegras, PostalCodeStep) {
    using TeleEntrega::PassoCEP;
    const struct {
        const char* texto;
        const char* ultimo;
        bool preenchido;
        PassoCEP passo;
    } casos[] = {
        {"", "", false, PassoCEP::Vazio},
        {"   ", "", true, PassoCEP::Vazio},
        {"1234567", "", false, PassoCEP::Invalido},
        {"123456789", "", false, PassoCEP::Invalido},
        {"01.001-000", "", false, PassoCEP::Consultar},
        {"01001000", "01001000", true, PassoCEP::Repetido},
        {"01001000", "01001000", false, PassoCEP::Consultar},
        {"01001000", "01001001", true, PassoCEP::Consultar},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TeleEntrega::Passo_CEP(c.texto, c.ultimo, c.preenchido), c.passo) << c.texto;
}

TEST(TeleEntregaRegras, KeyFilterOfCodeAndTelephoneEdits) {
    using TeleEntrega::Filtro;
    // digita plays each key through TeclaAceita against the text typed so far and keeps the
    // accepted ones, as an edit control would.
    auto digita = [](Filtro f, const QString& teclas) {
        QString texto;
        for (QChar c : teclas)
            if (TeleEntrega::TeclaAceita(f, texto, c)) texto += c;
        return texto;
    };
    // From "a(11)-3333-4444x(" the letters are dropped and the first "(" and "-" are kept, but the
    // later "-" and "(" are refused, so acceptance depends on what is already typed.
    EXPECT_EQ(digita(Filtro::Telefone, "a(11)-3333-4444x("), "(11)-33334444");
    EXPECT_EQ(digita(Filtro::SoDigitos, "35a5.0-3 08"), "3550308");
    EXPECT_EQ(digita(Filtro::Livre, "Rua (A)-1"), "Rua (A)-1");
    // Backspace passes even the digits-only filter, so the user can still erase.
    EXPECT_TRUE(TeleEntrega::TeclaAceita(Filtro::SoDigitos, "12", QChar(u'\b')));
}

// Init_Reg_TeleEntrega keeps only the agreement and customer codes. Everything else, including the
// delivery fee, the lock flag and the address, returns to a default record whose position fields
// and ModoVenda are 1.
TEST(TeleEntregaRegras, InitKeepsTheCustomerAndResetsTheRest) {
    TReg_DadosTeleEntrega r = valido();
    r.CodConvenio = "10";
    r.CodCliente = "250";
    r.TaxaEntrega = Currency::fromInteger(5);
    r.BloqueiaTudo = 1;
    r.ModoVenda = 0;
    Init_Reg_TeleEntrega(r);
    TReg_DadosTeleEntrega esperado;
    esperado.PosicaoX = esperado.PosicaoY = 1;
    esperado.ModoVenda = 1;
    esperado.CodConvenio = "10";
    esperado.CodCliente = "250";
    EXPECT_TRUE(r == esperado);
}
