// The note-type rule classes on their mapping tables: every taxation type of every note kind, under
// the normal regime and under Simples Nacional, to the CST or CSOSN and the type it ends with; the
// rates each kind clears; the CFOP each kind chooses; the validation texts; the relief mode. The
// state rules and the CFOP rows are read from the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <typeinfo>

#include "framework/ParametrosHost.h"
#include "framework/UtilTributacao.h"
#include "platform/host/Exception.h"
#include "tax/CalculaImpostoDev.h"
#include "tax/CalculaImpostoNFe.h"
#include "tax/CalculaImpostoPadrao.h"
#include "tax/CalculaImpostoTransfEntSaida.h"
#include "tax/ConsultaTributacao.h"
#include "tax/TributacaoConvenio.h"
#include "tax/TributacaoD1.h"
#include "tax/TributacaoDevolucaoAVista.h"
#include "tax/TributacaoECF.h"
#include "tax/TributacaoHomologacaoNfeSatNfce.h"
#include "tax/TributacaoLancamento.h"
#include "tax/TributacaoNFCe.h"
#include "tax/TributacaoNFSe.h"
#include "tax/TributacaoNFe.h"
#include "tax/TributacaoSAT.h"
#include "tax/TributacaoTransfEntSaida.h"
#include "tax/uTipoDeNotaFactory.h"
#include "tax/uTributacaoFactory.h"
#include "testing/Moeda.h"
#include "testing/TestEnvironment.h"

namespace {

// The single value handed to every rule class, factory and facade built here.
constexpr std::uint8_t kCanalRegras = 1;
// Marks a cell whose call must raise an Exception instead of giving a CST.
constexpr int kErro = -1;
constexpr int kIntocado = 10;  // the CST the lookup left, when a rule must not touch it

// One member per rule class that cria can build.
enum class Classe { SAT, NFCe, ECF, D1, NFSe, NFe, Transf, Convenio, Homolog, Devolucao };

// Builds a fresh rule object on each call, so no state from one cell reaches the next. It returns
// null only for a value outside the enum.
std::unique_ptr<TTributacaoInterfaceBase> cria(Classe c) {
    switch (c) {
        case Classe::SAT:
            return std::make_unique<TTributacaoSAT>(kCanalRegras);
        case Classe::NFCe:
            return std::make_unique<TTributacaoNFCe>(kCanalRegras);
        case Classe::ECF:
            return std::make_unique<TTributacaoECF>(kCanalRegras);
        case Classe::D1:
            return std::make_unique<TTributacaoD1>(kCanalRegras);
        case Classe::NFSe:
            return std::make_unique<TTributacaoNFSe>(kCanalRegras);
        case Classe::NFe:
            return std::make_unique<TTributacaoNFE>(kCanalRegras);
        case Classe::Transf:
            return std::make_unique<TTributacaoTransfEntSaida>(kCanalRegras);
        case Classe::Convenio:
            return std::make_unique<TTributacaoConvenio>(kCanalRegras);
        case Classe::Homolog:
            return std::make_unique<TTributacaoHomologacaoNfeSatNfce>(kCanalRegras);
        case Classe::Devolucao:
            return std::make_unique<TTributacaoDevolucaoAVista>(kCanalRegras);
    }
    return nullptr;
}

// One column of the mapping tables: the note kind and the situation of the sale.
struct Coluna {
    // Label used in every failure message, joined with the type number.
    const char* nome;
    Classe classe;
    bool simples;
    bool flag;      // scf_icms_vda_ecf_nfce_sat of the branch
    bool zeraICMS;  // host parameter 260
    // Destination state. The branch is always SP in parametro, so "SP" columns are sales inside
    // the state and "RJ" columns are sales between states.
    const char* uf;
    // contribuinte, presenca and notaLancar go unchanged into P_AlteraTributacao.
    int contribuinte;
    int presenca;
    // notaLancar in the columns is ECF 0, D1 1, NF-e, NFS-e and most transfers 2, NFC-e 3, SAT 4.
    // The Simples transfers also use 0 and 3.
    int notaLancar;
};

// The branch's CSOSN settings, all different, so that a row shows which one was taken.
constexpr int kNFCeSAT = 102, kContribICMS = 101, kNaoContribICMS = 103, kContribProdVda = 300,
              kNaoContribProdVda = 203;

// Builds the rule input from a column. The branch code "1" and the registration "123456" let the
// base and convênio validations pass. The text test replaces them with " 0 " and "-1" to get each
// message.
P_AlteraTributacao parametro(const Coluna& c) {
    P_AlteraTributacao p;
    p.Reg_SCFEMP.Codigo = "1";
    p.Reg_SCFEMP.Estado = "SP";
    // The branch record takes 0 for Simples Nacional and 2 for the normal regime.
    p.Reg_SCFEMP.Enquadramento = c.simples ? 0 : 2;
    p.Reg_SCFEMP.ICMS_Vda_ECF_NFCe_SAT = c.flag ? 1 : 0;
    // All five CSOSN settings are written for every column, yet none of them appears in the
    // normal-regime table.
    p.Reg_SCFEMP.CSOSN_NFCe_SAT = kNFCeSAT;
    p.Reg_SCFEMP.CSON_Contribuinte_ICMS = kContribICMS;
    p.Reg_SCFEMP.CSON_Nao_Contribuinte_ICMS = kNaoContribICMS;
    p.Reg_SCFEMP.CSOSN_Contribuinte_ProdVda = kContribProdVda;
    p.Reg_SCFEMP.CSOSN_Nao_Contribuinte_ProdVda = kNaoContribProdVda;
    p.UFDestino = QString::fromLatin1(c.uf);
    p.TipoContribuinte = c.contribuinte;
    p.PresencaComprador = c.presenca;
    p.Tipo_NotaLancar = c.notaLancar;
    p.InscricaoEstadual = "123456";
    return p;
}

// Every rate and percentage here is non-zero and differs from the others, so a result shows which
// value a rule cleared and which it copied. For example, an ICMS of 17 after the call means it
// took the ECF rate. The CST defaults to kIntocado.
TTributacaoProduto tributacao(int tipo, int cst = kIntocado) {
    TTributacaoProduto t;
    t.TipoTributacao = static_cast<std::uint8_t>(tipo);
    SetCST(t, cst);
    t.AliquotaICMS = C("18");
    t.AliquotaECF = C("17");
    t.AliquotaISS = C("5");
    t.FundoPobreza = C("2");
    t.PercReducaoBCICMSST = C("30");
    t.PMC = C("99");
    t.MVA = C("40");
    t.PercICMSIsencaoParcial = C("10");
    return t;
}

// One cell: the type the lookup gave and the CST and type the rules leave (kErro: it raises).
struct Celula {
    // Column of the cell, compared by address when confere looks for a later cell.
    const Coluna* coluna;
    // Type put in before the call; coluna() sets it from the cell's position.
    int tipo;
    // Expected CST, or kErro when the call must raise.
    int cst;
    // Type expected after the call, so a cell can show a type change such as ECF 8 → 0.
    int tipoFinal;
};

class RegrasTipoNotaTest : public ::testing::Test {
protected:
    // Empties the state rules and both CFOP tables, so no state rule or CFOP row applies unless a
    // test inserts one. It also resets host parameter 260 to off and the logged branch state to
    // SP; tests that change either rely on this reset.
    void SetUp() override {
        mrqtest::useDatabase();
        mrqtest::clearTables({"parregrauf", "scfcfo", "parcfop"});
        ParametrosHost::Definir(ParametroHost::ZeraICMSNFCeSat, "0");
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, "SP");
    }

    // Sets host parameter 260 from the column before the rule object exists. The object therefore
    // sees the column's value whether it reads the parameter when built or when called.
    static std::unique_ptr<TTributacaoInterfaceBase> regras(const Coluna& c) {
        ParametrosHost::Definir(ParametroHost::ZeraICMSNFCeSat, c.zeraICMS ? "1" : "0");
        return cria(c.classe);
    }

    // A later cell of the same column and type replaces an earlier one.
    static void confere(const std::vector<Celula>& celulas) {
        // For each cell, looks ahead for another cell with the same column and type and skips this
        // one if one exists. For example, coluna(&kECF) gives type 8 → CST 0 staying type 8, but
        // the later {&kECF, 8, 0, 0} wins, so what is checked is type 8 ending as type 0.
        for (auto it = celulas.begin(); it != celulas.end(); ++it) {
            const Celula& k = *it;
            const auto igual = [&](const Celula& o) { return o.coluna == k.coluna && o.tipo == k.tipo; };
            if (std::find_if(std::next(it), celulas.end(), igual) != celulas.end()) continue;
            const std::string nome = std::string(k.coluna->nome) + " tipo " + std::to_string(k.tipo);
            // Each cell gets a fresh rule object, input and taxation, so results don't depend on
            // the order of cells.
            auto r = regras(*k.coluna);
            P_AlteraTributacao p = parametro(*k.coluna);
            TTributacaoProduto t = tributacao(k.tipo);
            if (k.cst == kErro) {
                // A kErro cell only checks that an Exception is raised; nothing is read from the
                // taxation.
                EXPECT_THROW(r->AlteraTributacaoConformeRegrasNota(p, &t), Exception) << nome;
                continue;
            }
            try {
                r->AlteraTributacaoConformeRegrasNota(p, &t);
            } catch (const Exception& e) {
                ADD_FAILURE() << nome << ": " << e.Message().toStdString();
                continue;
            }
            EXPECT_EQ(CSTDe(t), k.cst) << nome;
            EXPECT_EQ(t.TipoTributacao, k.tipoFinal) << nome;
        }
    }
};

// clang-format off
const Coluna kSAT{"SAT", Classe::SAT, false, false, false, "SP", 1, 1, 4};
// Each zera column differs from its plain column only in host parameter 260.
const Coluna kSATZera{"SAT zera ICMS", Classe::SAT, false, false, true, "SP", 1, 1, 4};
const Coluna kNFCe{"NFC-e", Classe::NFCe, false, false, false, "SP", 1, 1, 3};
const Coluna kNFCeZera{"NFC-e zera ICMS", Classe::NFCe, false, false, true, "SP", 1, 1, 3};
const Coluna kECF{"ECF", Classe::ECF, false, false, false, "SP", 1, 1, 0};
const Coluna kD1{"D1", Classe::D1, false, false, false, "SP", 1, 1, 1};
const Coluna kNFSe{"NFS-e", Classe::NFSe, false, false, false, "SP", 1, 1, 2};
// The normal-regime NF-e columns combine destination SP or RJ with the contribuinte and presenca
// values. The RJ column with presence 0 is the one whose whole row keeps kIntocado.
const Coluna kNFeInterna{"NF-e interna contribuinte", Classe::NFe, false, false, false, "SP", 0, 0, 2};
const Coluna kNFeInternaNao{"NF-e interna nao contribuinte", Classe::NFe, false, false, false, "SP", 1, 0, 2};
const Coluna kNFePresencial{"NF-e presencial outro estado", Classe::NFe, false, false, false, "RJ", 1, 1, 2};
const Coluna kNFeOutra{"NF-e outro estado contribuinte", Classe::NFe, false, false, false, "RJ", 0, 0, 2};
const Coluna kNFeRemota{"NF-e outro estado remota", Classe::NFe, false, false, false, "RJ", 1, 2, 2};
const Coluna kNFeNenhuma{"NF-e outro estado presenca 0", Classe::NFe, false, false, false, "RJ", 1, 0, 2};
// The normal transfer goes to another state with notaLancar 2.
const Coluna kTransf{"transferencia", Classe::Transf, false, false, false, "RJ", 0, 0, 2};

// Among the Simples columns, the flag is on only for the SAT, NFC-e and ECF columns named SN
// without "sem flag".
const Coluna kSATSN{"SAT SN", Classe::SAT, true, true, false, "SP", 1, 1, 4};
const Coluna kSATSNSem{"SAT SN sem flag", Classe::SAT, true, false, false, "SP", 1, 1, 4};
const Coluna kSATSNSemZera{"SAT SN sem flag zera ICMS", Classe::SAT, true, false, true, "SP", 1, 1, 4};
const Coluna kNFCeSN{"NFC-e SN", Classe::NFCe, true, true, false, "SP", 1, 1, 3};
const Coluna kNFCeSNSem{"NFC-e SN sem flag", Classe::NFCe, true, false, false, "SP", 1, 1, 3};
const Coluna kNFCeSNSemZera{"NFC-e SN sem flag zera ICMS", Classe::NFCe, true, false, true, "SP", 1, 1, 3};
const Coluna kECFSN{"ECF SN", Classe::ECF, true, true, false, "SP", 1, 1, 0};
const Coluna kECFSNSem{"ECF SN sem flag", Classe::ECF, true, false, false, "SP", 1, 1, 0};
const Coluna kD1SN{"D1 SN", Classe::D1, true, false, false, "SP", 1, 1, 1};
const Coluna kNFSeSN{"NFS-e SN", Classe::NFSe, true, false, false, "SP", 1, 1, 2};
const Coluna kNFeSNInterna{"NF-e SN interna contribuinte", Classe::NFe, true, false, false, "SP", 0, 0, 2};
const Coluna kNFeSNInternaNao{"NF-e SN interna nao contribuinte", Classe::NFe, true, false, false, "SP", 1, 0, 2};
const Coluna kNFeSNPresencial{"NF-e SN presencial outro estado", Classe::NFe, true, false, false, "RJ", 1, 1, 2};
const Coluna kNFeSNOutra{"NF-e SN outro estado contribuinte", Classe::NFe, true, false, false, "RJ", 0, 0, 2};
const Coluna kNFeSNRemota{"NF-e SN outro estado remota", Classe::NFe, true, false, false, "RJ", 1, 3, 2};
const Coluna kNFeSNNenhuma{"NF-e SN outro estado presenca 0", Classe::NFe, true, false, false, "RJ", 1, 0, 2};
// The three Simples transfers differ in destination and in notaLancar 2, 0 and 3. With 3, every
// type raises.
const Coluna kTransfSNNFe{"transferencia SN NF-e", Classe::Transf, true, false, false, "SP", 0, 0, 2};
const Coluna kTransfSNM1{"transferencia SN M1", Classe::Transf, true, false, false, "RJ", 0, 0, 0};
const Coluna kTransfSNNFCe{"transferencia SN NFC-e", Classe::Transf, true, false, false, "SP", 0, 0, 3};
// clang-format on

// The taxation's type 0..9 down one column: the CST each ends with, type unchanged.
std::vector<Celula> coluna(const Coluna* c, std::initializer_list<int> csts) {
    std::vector<Celula> v;
    int tipo = 0;
    for (int cst : csts) {
        v.push_back({c, tipo, cst, tipo});
        ++tipo;
    }
    return v;
}

// Concatenates two cell lists. The left vector is taken by value, so a chain of + keeps appending
// to one vector.
std::vector<Celula> operator+(std::vector<Celula> a, const std::vector<Celula>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Normal-regime table: one coluna() row per column, types 0..9 from left to right. For example,
// the NF-e to RJ with contribuinte 0 turns type 1 into CST 00, where the internal sale gives 60.
// Type 5 ends as 90 with contribuinte 0 but as 41 with 1.
TEST_F(RegrasTipoNotaTest, TabelaDoRegimeNormal) {
    // E and X shorten the table; an X cell passes only if the CST stays the 10 that tributacao()
    // put in. Type 9 raises in every column except the RJ presence-0 NF-e. Types 6 and 7 raise for
    // SAT, NFC-e, ECF, D1 and NFS-e, while NF-e and transfer give 50 and 51.
    const int E = kErro, X = kIntocado;
    // clang-format off
    confere(coluna(&kSAT,            {0, 60, 40, 41, 40, 41, E, E, 90, E}) +
            coluna(&kNFCe,           {0, 60, 40, 41, 40, 41, E, E, 90, E}) +
            coluna(&kECF,            {0, 60, 40, 41, 40, 41, E, E, 0, E}) +
            coluna(&kD1,             {0, 60, 40, 41, 40, 41, E, E, 90, E}) +
            coluna(&kNFSe,           {E, E, E, E, 40, E, E, E, E, E}) +
            coluna(&kNFeInterna,     {0, 60, 40, 41, 40, 90, 50, 51, 90, E}) +
            coluna(&kNFeInternaNao,  {0, 60, 40, 41, 40, 41, 50, 51, 90, E}) +
            coluna(&kNFePresencial,  {0, 60, 40, 41, 40, 41, 50, 51, 90, E}) +
            coluna(&kNFeOutra,       {0, 0, 40, 41, 40, 90, 50, 51, 90, E}) +
            coluna(&kNFeRemota,      {0, 0, 40, 41, 40, 41, 50, 51, 90, E}) +
            coluna(&kNFeNenhuma,     {X, X, X, X, X, X, X, X, X, X}) +
            coluna(&kTransf,         {0, 60, 40, 41, 90, 90, 50, 51, 90, E}) +
            std::vector<Celula>{
                // ECF: type 8 ends as type 0; transfer: type 4 becomes 5
                {&kECF, 8, 0, 0}, {&kTransf, 4, 90, 5},
                // the NFC-e zeroes the ICMS before the mapping (no state rule keeps it): 0 → 5 → 41;
                // the SAT after it: CST 00 stays, the type becomes 5
                {&kNFCeZera, 0, 41, 5}, {&kNFCeZera, 8, 90, 8}, {&kNFCeZera, 1, 60, 1},
                {&kSATZera, 0, 0, 5}, {&kSATZera, 8, 90, 8}, {&kSATZera, 2, 40, 2}});
    // clang-format on
}

// Simples Nacional table. With the flag, type 5 ends as CSOSN 400 for SAT and NFC-e; without it,
// type 5 ends as the branch's NFC-e/SAT setting 102. ECF and D1 keep normal CSTs even here, and
// the D1 maps type 0 to 41 instead of 00.
TEST_F(RegrasTipoNotaTest, TabelaDoSimplesNacional) {
    // E and X work as in the normal table. Types 3 to 7 of every Simples NF-e column end as 400.
    // The transfer to RJ under notaLancar 0 ends with normal CSTs such as 90, 60, 40 and 41.
    const int E = kErro, X = kIntocado;
    // The branch settings under short names, each a distinct number. A cell such as NI for the
    // internal non-contributor NF-e shows that the rule read CSON_Nao_Contribuinte_ICMS and not
    // the NFC-e/SAT setting. Type 0 of the NF-e gives CI with contribuinte 0 and NI with 1, and
    // type 2 gives CP or NP the same way.
    const int S = kNFCeSAT, CI = kContribICMS, NI = kNaoContribICMS, CP = kContribProdVda,
              NP = kNaoContribProdVda;
    // clang-format off
    confere(coluna(&kSATSN,           {S, 500, NP, S, 400, 400, E, E, 900, E}) +
            coluna(&kSATSNSem,        {S, 500, NP, S, 400, S, E, E, 900, E}) +
            coluna(&kNFCeSN,          {S, 500, NP, S, 400, 400, E, E, 900, E}) +
            coluna(&kNFCeSNSem,       {S, 500, NP, S, 400, S, E, E, 900, E}) +
            coluna(&kECFSN,           {0, 60, 40, 41, 40, 41, E, E, 0, E}) +
            coluna(&kD1SN,            {41, 60, 40, 41, 40, 41, E, E, 90, E}) +
            coluna(&kNFSeSN,          {E, E, E, E, 40, E, E, E, E, E}) +
            coluna(&kNFeSNInterna,    {CI, 500, CP, 400, 400, 400, 400, 400, 900, E}) +
            coluna(&kNFeSNInternaNao, {NI, 500, NP, 400, 400, 400, 400, 400, 900, E}) +
            coluna(&kNFeSNPresencial, {NI, 500, NP, 400, 400, 400, 400, 400, 900, E}) +
            coluna(&kNFeSNOutra,      {CI, CI, CP, 400, 400, 400, 400, 400, 900, E}) +
            coluna(&kNFeSNRemota,     {NI, NI, NP, 400, 400, 400, 400, 400, 900, E}) +
            coluna(&kNFeSNNenhuma,    {X, X, X, X, X, X, X, X, X, X}) +
            coluna(&kTransfSNNFe,     {400, 500, 400, 400, E, 400, 400, 400, 900, E}) +
            coluna(&kTransfSNM1,      {90, 60, 40, 41, E, 90, 90, 90, 90, E}) +
            coluna(&kTransfSNNFCe,    {E, E, E, E, E, E, E, E, E, E}) +
            std::vector<Celula>{
                // the NF-e inside the state turns type 0 into 5
                {&kNFeSNInterna, 0, CI, 5}, {&kNFeSNInternaNao, 0, NI, 5}, {&kNFeSNPresencial, 0, NI, 5},
                // the ECF without the flag turns 0 and 8 into 5 (41); with it 8 ends as 0
                {&kECFSNSem, 0, 41, 5}, {&kECFSNSem, 8, 41, 5}, {&kECFSNSem, 1, 60, 1}, {&kECFSN, 8, 0, 0},
                // without the flag and with host parameter 260 the coupon's ICMS is cleared: type 5
                {&kSATSNSemZera, 0, S, 5}, {&kNFCeSNSemZera, 0, S, 5}, {&kSATSNSemZera, 8, 900, 8}});
    // clang-format on
}

TEST_F(RegrasTipoNotaTest, ValoresQueCadaNotaZera) {
    // Each case names the values expected after the call, in the order ICMS, ECF, ISS, FCP,
    // reserved FCP, reduction, partial exemption, PMC. For example, SAT type 0 ends with ICMS 17
    // (the ECF rate), its FCP 2 moved into the reserved field, and reduction, exemption and PMC
    // cleared.
    struct Caso {
        const char* nome;
        const Coluna* coluna;
        int tipo;
        const char *icms, *ecf, *iss, *fcp, *reservado, *reducao, *isencao, *pmc;
    };
    // Before: ICMS 18, ECF 17, ISS 5, FCP 2, reduction 20, partial exemption 10, PMC 99, MVA 40.
    // clang-format off
    const Caso casos[] = {
        {"SAT normal tipo 0: FCP dentro, taxa do ECF", &kSAT, 0,   "17", "17", "5", "0", "2", "0", "0", "0"},
        {"SAT normal tipo 2 nada muda",                &kSAT, 2,   "18", "17", "5", "2", "0", "20", "10", "0"},
        {"SAT zera ICMS tipo 0",                       &kSATZera, 0, "0", "0", "0", "0", "2", "0", "0", "0"},
        {"NFC-e normal tipo 0 guarda as taxas",        &kNFCe, 0,  "18", "17", "5", "2", "0", "20", "10", "0"},
        {"NFC-e zera ICMS tipo 8",                     &kNFCeZera, 8, "0", "0", "0", "0", "0", "0", "0", "0"},
        {"ECF normal: taxa do ECF, FCP dentro",        &kECF, 2,   "17", "17", "5", "0", "2", "0", "0", "0"},
        {"NFS-e zera a reducao",                       &kNFSe, 4,  "18", "17", "5", "2", "0", "0", "10", "0"},
        {"SAT SN com flag tipo 0",                     &kSATSN, 0, "17", "17", "5", "0", "2", "0", "0", "0"},
        {"SAT SN sem flag tipo 8",                     &kSATSNSem, 8, "0", "0", "5", "0", "0", "0", "0", "0"},
        {"NFC-e SN com flag tipo 0",                   &kNFCeSN, 0, "17", "17", "5", "0", "0", "0", "0", "0"},
        {"NFC-e SN sem flag tipo 0",                   &kNFCeSNSem, 0, "0", "17", "5", "0", "0", "0", "0", "0"},
        {"ECF SN sem flag tipo 0: tudo zerado",        &kECFSNSem, 0, "0", "0", "0", "0", "0", "0", "0", "0"},
        {"ECF SN com flag tipo 0",                     &kECFSN, 0, "17", "17", "5", "0", "2", "20", "0", "0"},
        {"D1 SN guarda as taxas",                      &kD1SN, 0,  "18", "17", "5", "2", "0", "20", "10", "0"},
        {"NF-e guarda as taxas, zera PMC",             &kNFeInterna, 0, "18", "17", "5", "2", "0", "20", "10", "0"},
        {"transferencia guarda PMC",                   &kTransf, 0, "18", "17", "5", "2", "0", "20", "10", "99"},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // As in confere, each case gets a fresh rule object and input.
        auto r = regras(*k.coluna);
        P_AlteraTributacao p = parametro(*k.coluna);
        TTributacaoProduto t = tributacao(k.tipo);
        // tributacao() leaves the ICMS reduction unset; giving it 20 makes a cleared value show as
        // 0.
        t.PercReducaoBCICMS = C("20");
        r->AlteraTributacaoConformeRegrasNota(p, &t);
        EXPECT_EQ(t.AliquotaICMS, C(k.icms)) << k.nome;
        EXPECT_EQ(t.AliquotaECF, C(k.ecf)) << k.nome;
        EXPECT_EQ(t.AliquotaISS, C(k.iss)) << k.nome;
        EXPECT_EQ(t.FundoPobreza, C(k.fcp)) << k.nome;
        EXPECT_EQ(t.FundoPobrezaReservado, C(k.reservado)) << k.nome;
        EXPECT_EQ(t.PercReducaoBCICMS, C(k.reducao)) << k.nome;
        EXPECT_EQ(t.PercICMSIsencaoParcial, C(k.isencao)) << k.nome;
        // Every case expects PMC 0 except the transfer, which keeps 99.
        EXPECT_EQ(t.PMC, C(k.pmc)) << k.nome;
        // MVA survives only in transfers; every other class is expected to clear it.
        EXPECT_EQ(t.MVA, k.coluna->classe == Classe::Transf ? C("40") : Currency()) << k.nome;
    }
}

// A reduction of 10 gives type 0 the CST 20 for NFC-e, D1, internal NF-e and transfer, but leaves
// SAT and ECF at 00. A deferment gives 51 for the internal NF-e (even alongside a reduction), the
// presencial NF-e to RJ and the transfer with 33.33. It gives 00 for the NF-e to a contributor in
// RJ.
TEST_F(RegrasTipoNotaTest, ReducaoEDiferimentoEscolhemOCSTDoTipo0) {
    struct Caso {
        const Coluna* coluna;
        const char *reducao, *diferimento;
        int cst;
    };
    const Caso casos[] = {
        {&kNFCe, "10", "0", 20},         {&kD1, "10", "0", 20},         {&kSAT, "10", "0", 0},
        {&kECF, "10", "0", 0},           {&kNFeInterna, "10", "0", 20}, {&kNFeInterna, "10", "5", 51},
        {&kNFeOutra, "10", "5", 0},      {&kTransf, "10", "0", 20},     {&kTransf, "0", "33.33", 51},
        {&kNFePresencial, "0", "5", 51},
    };
    for (const Caso& k : casos) {
        auto r = regras(*k.coluna);
        P_AlteraTributacao p = parametro(*k.coluna);
        // Only type 0 is tried. Reduction and deferment are set after tributacao(), which leaves
        // them unset.
        TTributacaoProduto t = tributacao(0);
        t.PercReducaoBCICMS = C(k.reducao);
        t.PercDiferimento = C(k.diferimento);
        r->AlteraTributacaoConformeRegrasNota(p, &t);
        EXPECT_EQ(CSTDe(t), k.cst) << k.coluna->nome << " reducao " << k.reducao << " diferimento "
                                   << k.diferimento;
    }
}

TEST_F(RegrasTipoNotaTest, RegraDoEstadoMantemOICMSDoCupom) {
    // DestacarTrib5104 = 2 (stored 1) for SP under the normal regime: the coupon keeps its ICMS unless
    // forced.
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_destacar_trib_5104) values ('SP', 0, 1)");
    // With the rule present and host parameter 260 on, NFC-e and SAT type 0 stay CST 00 and type
    // 0. Without any rule the table gave NFC-e 41 type 5 and SAT type 5. Type 8 still ends as 90.
    const Celula celulas[] = {{&kNFCeZera, 0, 0, 0}, {&kSATZera, 0, 0, 0}, {&kNFCeZera, 8, 90, 8}};
    for (const Celula& k : celulas) {
        auto r = regras(*k.coluna);
        P_AlteraTributacao p = parametro(*k.coluna);
        TTributacaoProduto t = tributacao(k.tipo);
        r->AlteraTributacaoConformeRegrasNota(p, &t);
        EXPECT_EQ(CSTDe(t), k.cst) << k.coluna->nome;
        EXPECT_EQ(t.TipoTributacao, k.tipoFinal) << k.coluna->nome;
        // The ICMS rate must survive as well, not just the CST.
        EXPECT_FALSE(t.AliquotaICMS.isZero()) << k.coluna->nome;
    }
    // A Simples Nacional branch without the flag is forced whatever the rule of the normal regime.
    mrqtest::execSql(
        "insert into parregrauf (pruf_uf, pruf_enquadramento, pruf_destacar_trib_5104) values ('SP', 1, 1)");
    // Both SP rows now exist, yet the Simples column without the flag still ends as type 5 with
    // the ECF rate cleared.
    auto r = regras(kNFCeSNSemZera);
    P_AlteraTributacao p = parametro(kNFCeSNSemZera);
    TTributacaoProduto t = tributacao(0);
    r->AlteraTributacaoConformeRegrasNota(p, &t);
    EXPECT_EQ(t.TipoTributacao, 5);
    EXPECT_EQ(t.AliquotaECF, Currency());
}

// Convênio without a registration ends as 41 type 3 when the logged branch is SP, but as 90 type 5
// when it is PR; with a registration it ends as 90 type 5. A normal-regime return turns the sale's
// CSOSN into 90, except 500, which becomes 60, and leaves CSTs such as 20 or 201 alone.
TEST_F(RegrasTipoNotaTest, ConvenioHomologacaoEDevolucao) {
    struct Caso {
        const char* nome;
        Classe classe;
        bool simples;
        // A registration with surrounding spaces, such as " 0 ", is read as no registration, the
        // same as "0".
        const char *ie, *ufFilial;
        int notaLancar, cstOrigem;
        // Goes into RetornoModelo1. Without it, Simples returns become 900 type 5 and 60 becomes
        // 500 type 1. With it, they become 90 type 5 and 500 becomes 60 type 1.
        bool modelo1;
        int cst, tipo;
    };
    // clang-format off
    const Caso casos[] = {
        {"convenio sem inscricao em SP",  Classe::Convenio, false, " 0 ", "SP", 2, 10, false, 41, 3},
        {"convenio sem inscricao no PR",  Classe::Convenio, false, "0", "PR", 2, 10, false, 90, 5},
        {"convenio com inscricao",        Classe::Convenio, false, "1234", "SP", 2, 10, false, 90, 5},
        {"convenio SN NF-e",              Classe::Convenio, true, "0", "SP", 2, 10, false, 400, 5},
        {"convenio SN M1",                Classe::Convenio, true, "0", "SP", 0, 10, false, 90, 5},
        {"homologacao",                   Classe::Homolog, false, "0", "SP", 2, 10, false, 40, 2},
        {"homologacao SN",                Classe::Homolog, true, "0", "SP", 2, 10, false, 400, 2},
        // customer return, normal regime: the sale's CSOSN becomes a CST
        {"devolucao 101",  Classe::Devolucao, false, "0", "SP", 2, 101, false, 90, 0},
        {"devolucao 102",  Classe::Devolucao, false, "0", "SP", 2, 102, false, 90, 0},
        {"devolucao 103",  Classe::Devolucao, false, "0", "SP", 2, 103, false, 90, 0},
        {"devolucao 300",  Classe::Devolucao, false, "0", "SP", 2, 300, false, 90, 0},
        {"devolucao 400",  Classe::Devolucao, false, "0", "SP", 2, 400, false, 90, 0},
        {"devolucao 900",  Classe::Devolucao, false, "0", "SP", 2, 900, false, 90, 0},
        {"devolucao 500",  Classe::Devolucao, false, "0", "SP", 2, 500, false, 60, 0},
        {"devolucao 20 fica", Classe::Devolucao, false, "0", "SP", 2, 20, false, 20, 0},
        {"devolucao 201 fica", Classe::Devolucao, false, "0", "SP", 2, 201, false, 201, 0},
        // Simples Nacional, not a model-1 return
        {"devolucao SN 00",  Classe::Devolucao, true, "0", "SP", 2, 0, false, 900, 5},
        {"devolucao SN 20",  Classe::Devolucao, true, "0", "SP", 2, 20, false, 900, 5},
        {"devolucao SN 40",  Classe::Devolucao, true, "0", "SP", 2, 40, false, 900, 5},
        {"devolucao SN 41",  Classe::Devolucao, true, "0", "SP", 2, 41, false, 900, 5},
        {"devolucao SN 50",  Classe::Devolucao, true, "0", "SP", 2, 50, false, 900, 5},
        {"devolucao SN 51",  Classe::Devolucao, true, "0", "SP", 2, 51, false, 900, 5},
        {"devolucao SN 90",  Classe::Devolucao, true, "0", "SP", 2, 90, false, 900, 5},
        {"devolucao SN 101", Classe::Devolucao, true, "0", "SP", 2, 101, false, 900, 5},
        {"devolucao SN 102", Classe::Devolucao, true, "0", "SP", 2, 102, false, 900, 5},
        {"devolucao SN 103", Classe::Devolucao, true, "0", "SP", 2, 103, false, 900, 5},
        {"devolucao SN 300", Classe::Devolucao, true, "0", "SP", 2, 300, false, 900, 5},
        {"devolucao SN 400", Classe::Devolucao, true, "0", "SP", 2, 400, false, 900, 5},
        {"devolucao SN 900", Classe::Devolucao, true, "0", "SP", 2, 900, false, 900, 5},
        {"devolucao SN 60",  Classe::Devolucao, true, "0", "SP", 2, 60, false, 500, 1},
        {"devolucao SN 500 fica", Classe::Devolucao, true, "0", "SP", 2, 500, false, 500, 0},
        {"devolucao SN 10 fica",  Classe::Devolucao, true, "0", "SP", 2, 10, false, 10, 0},
        // Simples Nacional, model-1 return
        {"devolucao SN M1 00",  Classe::Devolucao, true, "0", "SP", 2, 0, true, 90, 5},
        {"devolucao SN M1 20",  Classe::Devolucao, true, "0", "SP", 2, 20, true, 90, 5},
        {"devolucao SN M1 51",  Classe::Devolucao, true, "0", "SP", 2, 51, true, 90, 5},
        {"devolucao SN M1 101", Classe::Devolucao, true, "0", "SP", 2, 101, true, 90, 5},
        {"devolucao SN M1 102", Classe::Devolucao, true, "0", "SP", 2, 102, true, 90, 5},
        {"devolucao SN M1 103", Classe::Devolucao, true, "0", "SP", 2, 103, true, 90, 5},
        {"devolucao SN M1 300", Classe::Devolucao, true, "0", "SP", 2, 300, true, 90, 5},
        {"devolucao SN M1 400", Classe::Devolucao, true, "0", "SP", 2, 400, true, 90, 5},
        {"devolucao SN M1 900", Classe::Devolucao, true, "0", "SP", 2, 900, true, 90, 5},
        {"devolucao SN M1 500", Classe::Devolucao, true, "0", "SP", 2, 500, true, 60, 1},
        {"devolucao SN M1 40 fica", Classe::Devolucao, true, "0", "SP", 2, 40, true, 40, 0},
        {"devolucao SN M1 60 fica", Classe::Devolucao, true, "0", "SP", 2, 60, true, 60, 0},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // The logged branch state is set per case and not restored here; SetUp puts it back to SP
        // for the next test.
        ParametrosHost::Definir(ParametroHost::UFFilialLogada, QString::fromLatin1(k.ufFilial));
        auto r = cria(k.classe);
        // Destination SP, contributor 1, presence 1, with the flag and host parameter 260 off.
        // Only the class, the regime and notaLancar come from the case.
        Coluna c{k.nome, k.classe, k.simples, false, false, "SP", 1, 1, k.notaLancar};
        P_AlteraTributacao p = parametro(c);
        p.InscricaoEstadual = QString::fromLatin1(k.ie);
        p.RetornoModelo1 = k.modelo1;
        // The incoming CST is the one that the return or convênio converts.
        TTributacaoProduto t = tributacao(0, k.cstOrigem);
        r->AlteraTributacaoConformeRegrasNota(p, &t);
        EXPECT_EQ(CSTDe(t), k.cst) << k.nome;
        EXPECT_EQ(t.TipoTributacao, k.tipo) << k.nome;
        // Every one of these notes carries no ICMS of its own once the CST was converted to 90/900.
        const bool semICMS = k.classe != Classe::Devolucao || k.cst == 90 || k.cst == 900;
        // Convênio and homologation clear ICMS and FCP whatever CST they end with, even 41 or 40.
        // A return that ends as 60 or keeps 20 leaves 18 and 2.
        EXPECT_EQ(t.AliquotaICMS, semICMS ? Currency() : C("18")) << k.nome;
        EXPECT_EQ(t.FundoPobreza, semICMS ? Currency() : C("2")) << k.nome;
        // Only the normal-regime convênio sets IgnorarCodBeneficio; the Simples convênio and the
        // other classes leave it false.
        EXPECT_EQ(t.IgnorarCodBeneficio, k.classe == Classe::Convenio && !k.simples) << k.nome;
    }
}

// CFOP rows: 5102 with ST CFOP 5405, 6102 with 6404, and 5152 of type 6 with 5409. SAT type 1
// takes 5405, the ST of 5102, but takes 5104 with host parameter 260. Type 4 takes 5933, and type
// 6 keeps the incoming 1234. The NF-e to RJ keeps 6102 for type 1 instead of taking 6404, while
// the transfer to RJ takes 5409.
TEST_F(RegrasTipoNotaTest, CFOPDeCadaNota) {
    mrqtest::execSql(
        "insert into scfcfo (cfo_cfop, cfo_tipo, cfo_cfop_st) values (5102, 0, 5405), (6102, 0, 6404), "
        "(5152, 6, 5409)");
    struct Caso {
        const char* nome;
        Classe classe;
        bool zera;
        const char* uf;
        int tipo, cfopAntes, cfop;
    };
    // clang-format off
    const Caso casos[] = {
        {"SAT tipo 0", Classe::SAT, false, "SP", 0, 1, 5102},
        {"SAT tipo 1", Classe::SAT, false, "SP", 1, 1, 5405},
        {"SAT tipo 1 zera", Classe::SAT, true, "SP", 1, 1, 5104},
        {"SAT tipo 4 zera", Classe::SAT, true, "SP", 4, 1, 5933},
        {"SAT tipo 6", Classe::SAT, false, "SP", 6, 1234, 1234},
        {"NFC-e tipo 8", Classe::NFCe, false, "SP", 8, 1, 5102},
        {"NFC-e tipo 5 zera", Classe::NFCe, true, "SP", 5, 1, 5104},
        {"NFC-e tipo 4", Classe::NFCe, false, "SP", 4, 1, 5933},
        {"NFC-e tipo 7 zera", Classe::NFCe, true, "SP", 7, 1234, 1234},
        {"ECF tipo 1", Classe::ECF, true, "SP", 1, 1, 5405},
        {"ECF tipo 3", Classe::ECF, false, "SP", 3, 1, 5102},
        {"D1 tipo 4", Classe::D1, false, "SP", 4, 1, 5933},
        {"D1 tipo 2", Classe::D1, false, "SP", 2, 1, 5102},
        {"NFS-e", Classe::NFSe, false, "SP", 0, 1, 5933},
        {"homologacao", Classe::Homolog, false, "SP", 1, 6102, 5102},
        {"convenio mantem", Classe::Convenio, false, "SP", 1, 5102, 5102},
        {"NF-e interna tipo 1 usa o CFOP ST", Classe::NFe, false, "SP", 1, 5102, 5405},
        {"NF-e interna tipo 0", Classe::NFe, false, "SP", 0, 5102, 5102},
        {"NF-e outro estado tipo 1", Classe::NFe, false, "RJ", 1, 6102, 6102},
        {"transferencia tipo 1 em qualquer estado", Classe::Transf, false, "RJ", 1, 5152, 5409},
        {"transferencia tipo 0", Classe::Transf, false, "RJ", 0, 5152, 5152},
        {"devolucao de CFOP de entrada fica", Classe::Devolucao, false, "SP", 0, 1102, 1102},
    };
    // clang-format on
    for (const Caso& k : casos) {
        // Host parameter 260 is set per case, before the rule object is built.
        ParametrosHost::Definir(ParametroHost::ZeraICMSNFCeSat, k.zera ? "1" : "0");
        auto r = cria(k.classe);
        // The taxation carries CST 20 and origin 2 while the entry starts with 99 and 7, so the
        // checks show which values SetCFOP copied into the entry.
        TTributacaoProduto t = tributacao(k.tipo, 20);
        t.OrigemMercadoria = 2;
        P_AlteraCFOP p;
        p.Tributacao = &t;
        p.Reg_SCFEMP.Codigo = "1";
        p.Reg_SCFEMP.Estado = "SP";
        p.UFDestino = QString::fromLatin1(k.uf);
        // Transfers pass operation type 6, the cfo_tipo of the 5152 row; every other class passes
        // 0.
        p.TipoOperacao = k.classe == Classe::Transf ? 6 : 0;
        p.TipoContribuinte = 0;
        TNI_LctoCFOP cfop;
        cfop.lct_cfop_lcto = static_cast<std::int16_t>(k.cfopAntes);
        cfop.lct_origem_mercadoria = 7;
        cfop.lct_cst_csosn = 99;
        r->SetCFOP(p, cfop);
        EXPECT_EQ(cfop.lct_cfop_lcto, k.cfop) << k.nome;
        // The return of an entry CFOP leaves the entry as it was; homologation keeps the origin.
        const bool intocado = k.classe == Classe::Devolucao;
        // Every class except the return copies CST 20 onto the entry.
        EXPECT_EQ(cfop.lct_cst_csosn, intocado ? 99 : 20) << k.nome;
        EXPECT_EQ(cfop.lct_origem_mercadoria, intocado || k.classe == Classe::Homolog ? 7 : 2) << k.nome;
    }
}

TEST_F(RegrasTipoNotaTest, TextosDasValidacoesEDasFalhas) {
    // Runs the call and returns the exception's text, or "<sem falha>" when nothing was raised, so
    // a missing exception shows up as a text mismatch.
    const auto mensagem = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QStringLiteral("<sem falha>");
    };
    // Builds a column to SP with contribuinte 0, presence 1 and notaLancar 2. It lets muda break
    // one field of the input or the taxation, then calls the rules and returns the failure text.
    const auto altera = [&](Classe c,
                            const std::function<void(P_AlteraTributacao&, TTributacaoProduto&)>& muda,
                            bool simples = false) {
        return mensagem([&] {
            auto r = cria(c);
            Coluna col{"", c, simples, false, false, "SP", 0, 1, 2};
            P_AlteraTributacao p = parametro(col);
            TTributacaoProduto t = tributacao(0);
            muda(p, t);
            r->AlteraTributacaoConformeRegrasNota(p, &t);
        });
    };
    // A null taxation pointer fails in the base validation, before any class-specific step.
    const QString nil = mensagem([] {
        P_AlteraTributacao p = parametro(kSAT);
        cria(Classe::SAT)->AlteraTributacaoConformeRegrasNota(p, nullptr);
    });
    EXPECT_EQ(nil,
              " TTributacaoInterfaceBase.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro "
              "Tributação nil");
    // A branch code of " 0 " counts as not informed.
    EXPECT_EQ(altera(Classe::D1, [](auto& p, auto&) { p.Reg_SCFEMP.Codigo = " 0 "; }),
              " TTributacaoInterfaceBase.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro "
              "Reg_SCFEMP não "
              "informado");
    // All four NF-e validation texts share this prefix; -1 is taken as an empty contributor or
    // presence.
    const QString nfe = " TTributacaoNFE.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro ";
    EXPECT_EQ(altera(Classe::NFe, [](auto& p, auto&) { p.UFDestino.clear(); }), nfe + "UFDestino vazio");
    EXPECT_EQ(altera(Classe::NFe, [](auto& p, auto&) { p.Reg_SCFEMP.Estado.clear(); }),
              nfe + "Reg_SCFEMP.Estado vazio");
    EXPECT_EQ(altera(Classe::NFe, [](auto& p, auto&) { p.TipoContribuinte = -1; }),
              nfe + "TipoContribuinte vazio");
    EXPECT_EQ(altera(Classe::NFe, [](auto& p, auto&) { p.PresencaComprador = -1; }),
              nfe + "PresencaComprador vazio");
    // The transfer and convênio texts are checked by their endings only.
    EXPECT_TRUE(altera(Classe::Transf, [](auto& p, auto&) {
                    p.Tipo_NotaLancar = -1;
                }).endsWith("Nenhum Tipo_NotaLancar Informado."));
    EXPECT_TRUE(altera(Classe::Convenio, [](auto& p, auto&) {
                    p.Tipo_NotaLancar = -1;
                }).endsWith("Nenhum Tipo de Nota Informado."));
    EXPECT_EQ(altera(Classe::Convenio, [](auto& p, auto&) { p.InscricaoEstadual = "-1"; }),
              " TTributacaoConvenio.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Nenhuma Inscriçao "
              "Estadual "
              "Informada.");
    EXPECT_EQ(altera(Classe::Devolucao, [](auto& p, auto&) { p.Tipo_NotaLancar = -1; }),
              " TTributacaoDevolucaoAVista.ValidaParametrosAlteraTributacaoConformeRegrasNota -> Parametro "
              "Tipo_NotaLancar sem valor");
    // Failures of the mappings, with the class's prefix before the caught text.
    EXPECT_EQ(altera(Classe::SAT, [](auto&, auto& t) { t.TipoTributacao = 6; }),
              " TTributacaoSAT.AlteraTributacaoNormal Tipo de tributacao invalido. Código: 6");
    EXPECT_EQ(altera(Classe::NFSe, [](auto&, auto& t) { t.TipoTributacao = 0; }),
              " TTributacaoNFSe.SetTributacaoNormal Tipo de tributacao inválido para NFS-e. Código: 0");
    EXPECT_EQ(
        altera(
            Classe::NFSe, [](auto&, auto& t) { t.TipoTributacao = 1; }, true),
        " TTributacaoNFSe.SetTributacaoSimplesNacional Tipo de tributacao inválido para NFS-e. Código: 1");
    EXPECT_EQ(altera(
                  Classe::NFCe, [](auto&, auto& t) { t.TipoTributacao = 7; }, true),
              " TTributacaoNFCe.AlteraTributacaoSimplesNacional Tipo de tributacao invalido. Código: 7");
    EXPECT_EQ(altera(Classe::D1, [](auto&, auto& t) { t.TipoTributacao = 9; }),
              " TTributacaoD1.SetTributacaoNormal Tipo de tributacao invalido. Código: 9");
    // The ECF text carries no class prefix, unlike the others.
    EXPECT_EQ(altera(Classe::ECF, [](auto&, auto& t) { t.TipoTributacao = 6; }),
              "Tipo de tributacao invalido. Código: 6");
    EXPECT_EQ(altera(Classe::NFe, [](auto&, auto& t) { t.TipoTributacao = 9; }),
              " TTributacaoNFe.AlteraTributacaoNormal Tipo de tributacao invalido. Código: 9");
    // The Simples prefix of the NF-e carries -1 inside the state, 0 between states.
    EXPECT_EQ(altera(
                  Classe::NFe, [](auto&, auto& t) { t.TipoTributacao = 9; }, true),
              " TTributacaoNFe.AlteraTributacaoSimplesNacional -1Tipo de tributacao invalido. Código: 9");
    // The comma expression runs both assignments: the destination becomes RJ and the type becomes
    // 9.
    EXPECT_EQ(altera(
                  Classe::NFe, [](auto& p, auto& t) { p.UFDestino = "RJ", t.TipoTributacao = 9; }, true),
              " TTributacaoNFe.AlteraTributacaoSimplesNacional 0Tipo de tributacao invalido. Código: 9");
    // The Simples transfer with type 4 raises a text whose only prefix is a leading space.
    EXPECT_EQ(altera(
                  Classe::Transf, [](auto&, auto& t) { t.TipoTributacao = 4; }, true),
              " Tipo de tributacao invalido. Código: 4");
    EXPECT_EQ(altera(
                  Classe::Transf, [](auto& p, auto&) { p.Tipo_NotaLancar = 3; }, true),
              "TTributacaoTransfEntSaida.AlteraTributacaoSimplesNacional -> Tipo de nota a lançar inválido.");

    // The CFOP steps.
    const auto cfop = [&](Classe c, int cfopAntes, int tipoOperacao, bool comTributacao = true) {
        return mensagem([&] {
            TTributacaoProduto t = tributacao(0);
            P_AlteraCFOP p;
            p.Tributacao = comTributacao ? &t : nullptr;
            p.Reg_SCFEMP.Estado = "SP";
            p.UFDestino = "SP";
            p.TipoOperacao = tipoOperacao;
            TNI_LctoCFOP e;
            e.lct_cfop_lcto = static_cast<std::int16_t>(cfopAntes);
            cria(c)->SetCFOP(p, e);
        });
    };
    // SAT wraps the base validation text in its own SetCFOP prefix; the NF-e passes it on
    // unchanged.
    EXPECT_EQ(cfop(Classe::SAT, 5102, 0, false),
              " TTributacaoSAT.SetCFOP   TTributacaoInterfaceBase.ValidaParametrosAlteraCFOP -> Parametro "
              "Tributação nil");
    EXPECT_EQ(cfop(Classe::NFe, 5102, 0, false),
              " TTributacaoInterfaceBase.ValidaParametrosAlteraCFOP -> Parametro Tributação nil");
    // Transfer and convênio each reject a CFOP of 0 and an operation type of -1 with their own
    // texts.
    EXPECT_EQ(cfop(Classe::Transf, 0, 6),
              " TTributacaoTransfEntSaida.ValidaParametrosAlteraCFOP -> Nenhuma CFOP sugerido.");
    EXPECT_EQ(cfop(Classe::Transf, 5152, -1),
              " TTributacaoTransfEntSaida.ValidaParametrosAlteraCFOP -> Nenhuma TipoOperacao Sugerido.");
    EXPECT_EQ(cfop(Classe::Convenio, 0, 0),
              " TTributacaoConvenio.ValidaParametrosAlteraCFOP -> Nenhum CFOP Informado.");
    EXPECT_EQ(cfop(Classe::Convenio, 5102, -1),
              " TTributacaoConvenio.ValidaParametrosAlteraCFOP -> Nenhum Tipo de Operacao Informado.");
    // No scfcfo row exists for 5999, because SetUp empties the table, so the lookup fails. The
    // transfer and return texts carry the notice about the missing return CFOP.
    EXPECT_TRUE(cfop(Classe::NFe, 5999, 0).startsWith("Erro ao consultar CFOP 5999 "));
    EXPECT_TRUE(
        cfop(Classe::Transf, 5999, 6)
            .startsWith(" Erro ao consultar CFOP 5999 Não foi informado o CFOP para Retorno de Cliente"));
    EXPECT_TRUE(
        cfop(Classe::Devolucao, 5999, 0).startsWith("Não foi informado o CFOP para Retorno de Cliente"));
}

// Relief mode for a normal-regime NF-e to a contributor. With SP's rule stored 1, CST 41 gives
// mode 2; stored 2 with CST 90 gives 3; stored 0 gives 1; stored 7 or no rule gives 0. With the
// rule stored 1, a sale to RJ or a CST 00 gives mode 1.
TEST_F(RegrasTipoNotaTest, ModoDeDesoneracao) {
    struct Caso {
        const char* nome;
        const char* uf;
        int tipo;     // NF-e to a contributor: 3 → 41, 0 → 00, 8 → 90
        int gravado;  // pruf_destacar_icms_desonerado of SP's rule, -1 without a rule
        int modo;
    };
    const Caso casos[] = {
        {"outro estado", "RJ", 3, 1, 1},
        {"CST 00 sem desoneracao", "SP", 0, 1, 1},
        {"CST 41 sem regra", "SP", 3, -1, 0},
        {"CST 41 com a regra do estado", "SP", 3, 1, 2},
        {"CST 90 com a regra do estado", "SP", 8, 2, 3},
        {"CST 41 regra gravada 0", "SP", 3, 0, 1},
        {"CST 41 regra fora da faixa", "SP", 3, 7, 0},
    };
    for (const Caso& k : casos) {
        // Each case starts without a rule and inserts only its own, so no case's rule reaches the
        // next.
        mrqtest::clearTables({"parregrauf"});
        if (k.gravado >= 0)
            mrqtest::execSql(QStringLiteral("insert into parregrauf (pruf_uf, pruf_enquadramento, "
                                            "pruf_destacar_icms_desonerado) values ('SP', 0, %1)")
                                 .arg(k.gravado));
        auto r = cria(Classe::NFe);
        // Normal regime, contributor 0 and presence 0; only the destination varies.
        Coluna c{k.nome, Classe::NFe, false, false, false, k.uf, 0, 0, 2};
        P_AlteraTributacao p = parametro(c);
        TTributacaoProduto t = tributacao(k.tipo);
        r->AlteraTributacaoConformeRegrasNota(p, &t);
        EXPECT_EQ(t.ModoDesoneracao, k.modo) << k.nome;
    }
}

// The rule sets of each sale purpose and each transfer-screen operation: calculator, lookup, rules.
TEST_F(RegrasTipoNotaTest, ConjuntosDasFabricas) {
    // Short names for the calculator and lookup classes a rule set may hold, so the tables below
    // stay compact.
    enum Calc { Padrao, NFe, Transf, Dev };
    enum Cons { CPadrao, CNFe, CTransf, CDev, CNFCe, CSAT, CECF, CD1, CNFSe };
    // The first dynamic_cast that succeeds decides, so the order of the checks settles any class
    // that matches more than one. Anything else must at least be a TCalculaImpostoPadrao.
    const auto calculo = [](const TCalculoImposto* c) {
        if (dynamic_cast<const TCalculaImpostoDev*>(c)) return Dev;
        if (dynamic_cast<const TCalculaImpostoTransfEntSaida*>(c)) return Transf;
        if (dynamic_cast<const TCalculaImpostoNFe*>(c)) return NFe;
        EXPECT_NE(dynamic_cast<const TCalculaImpostoPadrao*>(c), nullptr);
        return Padrao;
    };
    // The same ordering applies here; a lookup that matches none of these counts as CPadrao.
    const auto consulta = [](const TConsultaTributacao* c) {
        if (dynamic_cast<const TConsultaTributacaoNFCe*>(c)) return CNFCe;
        if (dynamic_cast<const TConsultaTributacaoSAT*>(c)) return CSAT;
        if (dynamic_cast<const TConsultaTributacaoECF*>(c)) return CECF;
        if (dynamic_cast<const TConsultaTributacaoD1*>(c)) return CD1;
        if (dynamic_cast<const TConsultaTributacaoNFSe*>(c)) return CNFSe;
        if (dynamic_cast<const TConsultaTributacaoNFe*>(c)) return CNFe;
        if (dynamic_cast<const TConsultaTributacaoTransfEntSaida*>(c)) return CTransf;
        if (dynamic_cast<const TConsultaTributacaoDevolucao*>(c)) return CDev;
        return CPadrao;
    };
    // Builds one rule per factory kind 0..9 and returns the kind whose rule has exactly the same
    // dynamic type, or -1 when none matches.
    const auto regra = [](const TTributacaoInterfaceBase* r) {
        for (int tipo = 0; tipo <= 9; ++tipo) {
            const auto modelo =
                TTributacaoFactory::CriaTributacao(static_cast<std::uint8_t>(tipo), kCanalRegras);
            if (typeid(*r) == typeid(*modelo)) return tipo;
        }
        return -1;
    };
    // chave is the sale purpose or operation passed to the factory. Sale purposes 1, 3, 4 and 7
    // share the NFC-e set, 2 gets the return set, and 10 and 255 raise.
    struct Conjunto {
        int chave;
        Calc calc;
        Cons cons;
        int regras;  // kind of TTributacaoFactory, -1: raises
    };
    // clang-format off
    const Conjunto vendas[] = {
        {0, Padrao, CECF, 2}, {1, Padrao, CNFCe, 0}, {2, Dev, CDev, 6}, {3, Padrao, CNFCe, 0}, {4, Padrao, CNFCe, 0},
        {5, Padrao, CD1, 3}, {6, NFe, CNFe, 5}, {7, Padrao, CNFCe, 0}, {8, Padrao, CSAT, 1}, {9, Padrao, CNFSe, 4},
        {10, Padrao, CPadrao, -1}, {255, Padrao, CPadrao, -1},
    };
    // Operations 0 to 4 and 13 map to kind 7, 5 to kind 8, and 9, 11 and 12 to kind 9. Operation 6
    // gets the return set, and 7, 8, 10 and 14 raise.
    const Conjunto operacoes[] = {
        {0, Transf, CTransf, 7}, {1, Transf, CTransf, 7}, {2, Transf, CTransf, 7}, {3, Transf, CTransf, 7},
        {4, Transf, CTransf, 7}, {5, Transf, CTransf, 8}, {6, Dev, CDev, 6}, {7, Padrao, CPadrao, -1},
        {8, Padrao, CPadrao, -1}, {9, Transf, CTransf, 9}, {10, Padrao, CPadrao, -1}, {11, Transf, CTransf, 9},
        {12, Transf, CTransf, 9}, {13, Transf, CTransf, 7}, {14, Padrao, CPadrao, -1},
    };
    // clang-format on
    for (int lado = 0; lado < 2; ++lado) {
        // The first pass covers sale purposes and the second covers transfer-screen operations.
        // Each table is copied into a vector so one loop serves both.
        for (const Conjunto& k : lado == 0
                                     ? std::vector<Conjunto>(std::begin(vendas), std::end(vendas))
                                     : std::vector<Conjunto>(std::begin(operacoes), std::end(operacoes))) {
            const auto cria = [&] {
                const auto chave = static_cast<std::uint8_t>(k.chave);
                return lado == 0 ? TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBase(chave, kCanalRegras)
                                 : TTipoDeNotaFactory::CriaTipoDeNotaInterfaceBaseTransfEntSaida(
                                       chave, kCanalRegras);
            };
            const std::string nome = (lado == 0 ? "venda " : "operacao ") + std::to_string(k.chave);
            // A -1 row expects the factory to raise, with a text naming the side and the key.
            if (k.regras < 0) {
                try {
                    cria();
                    ADD_FAILURE() << nome;
                } catch (const Exception& e) {
                    EXPECT_EQ(e.Message(),
                              (lado == 0 ? QStringLiteral("TTributacaoLancamento tipo de venda não "
                                                          "implementado. Finalidade: %1")
                                         : QStringLiteral("CriaTipoDeNotaInterfaceBaseTransfEntSaida tipo "
                                                          "de venda não implementado. Finalidade: %1"))
                                  .arg(k.chave))
                        << nome;
                }
                continue;
            }
            const auto conjunto = cria();
            // Each of the three parts of the set is identified on its own.
            EXPECT_EQ(calculo(conjunto->Calculo.get()), k.calc) << nome;
            EXPECT_EQ(consulta(conjunto->Consulta.get()), k.cons) << nome;
            EXPECT_EQ(regra(conjunto->Regras.get()), k.regras) << nome;
        }
    }
    // Only the lower seven bits of the kind count.
    EXPECT_NE(dynamic_cast<TTributacaoSAT*>(TTributacaoFactory::CriaTributacao(129, kCanalRegras).get()),
              nullptr);
    // 129 keeps 1 in its lower seven bits, which is the SAT kind, as for sale purpose 8. Kind 10
    // has no rule class and yields null rather than raising.
    EXPECT_EQ(TTributacaoFactory::CriaTributacao(10, kCanalRegras), nullptr);
}

// Operation 0 with group 1 gives 5152 inside the state and 6152 outside, though only 5152 is
// listed. Group 16 gives 5557 inside, but outside it gives 0 and a message asking for 6557.
// Operations 1, 6 and 13 give 5949; 2 gives 5927; 3 gives 5910 or 6910; 9, 11 and 12 give 5102.
TEST_F(RegrasTipoNotaTest, CFOPSugeridoPorOperacao) {
    // The active CFOPs, as text, that the suggestion may choose from.
    const QStringList ativos = {"5949", "5152", "5557"};
    struct Caso {
        int operacao, grupo;
        bool mesmoEstado;
        QStringList lista;
        int cfop;
        const char* mensagem;
    };
    // clang-format off
    const Caso casos[] = {
        {0, 1, true, ativos, 5152, ""},
        {0, 1, false, ativos, 6152, ""},
        {0, 16, true, ativos, 5557, ""},
        {0, 16, false, ativos, 0, "O Item informado pertence ao grupo principal Uso Consumo. Sendo assim, deverá ser "
                                  "informado CFOP 6557"},
        {1, 1, true, ativos, 5949, ""},
        {4, 8, false, {"6552"}, 6552, ""},
        {5, 1, true, {"x"}, 0, ""},
        {6, 1, true, ativos, 5949, ""},
        {13, 1, true, ativos, 5949, ""},
        {2, 1, false, ativos, 5927, ""},
        {3, 1, true, ativos, 5910, ""},
        {3, 1, false, ativos, 6910, ""},
        {9, 1, false, ativos, 5102, ""},
        {11, 1, true, ativos, 5102, ""},
        {12, 1, true, ativos, 5102, ""},
        {7, 1, true, ativos, 0, ""},
        {0, 1, true, {}, 0, "Nenhum CFOP ativo para a operação."},
    };
    // clang-format on
    for (const Caso& k : casos) {
        TNI_LctoCFOP cfop;
        // The entry starts at 1234, so a case expecting 0 shows the CFOP was cleared rather than
        // left.
        cfop.lct_cfop_lcto = 1234;
        // Starts non-empty; every case expects it replaced, and empty when there is nothing to
        // report.
        QString mensagem = "antiga";
        Sugere_CFOPOperacao(cfop, static_cast<std::uint8_t>(k.operacao), mensagem,
                            static_cast<std::uint8_t>(k.grupo), k.mesmoEstado, k.lista);
        EXPECT_EQ(cfop.lct_cfop_lcto, k.cfop) << k.operacao << " grupo " << k.grupo;
        EXPECT_EQ(mensagem, QString::fromUtf8(k.mensagem)) << k.operacao << " grupo " << k.grupo;
    }
    // The facade suggests only for the rule sets that choose a CFOP by operation.
    for (int finalidade : {0, 1, 5, 6, 8, 9}) {
        TParametroTributacaoLancamento par;
        par.Tabela = kCanalRegras;
        par.Filial = 1;
        par.FinalidadeVenda = static_cast<std::uint8_t>(finalidade);
        TTributacaoLancamento facade(par);
        TNI_LctoCFOP cfop;
        QString mensagem;
        // Only purposes 5 and 6 accept, the ones whose sets in the factory table are the D1 and
        // NF-e ones. The others raise the facade's text.
        const bool aceita = finalidade == 5 || finalidade == 6;
        try {
            // Operation 2, group 1, same state, expected to give 5927, as the table above gives
            // for operation 2 outside the state too.
            facade.SetCFOPSugeridoOperacoes(cfop, 2, mensagem, 1, true, nullptr, ativos);
            EXPECT_TRUE(aceita) << finalidade;
            EXPECT_EQ(cfop.lct_cfop_lcto, 5927) << finalidade;
        } catch (const Exception& e) {
            EXPECT_FALSE(aceita) << finalidade;
            EXPECT_EQ(e.Message(),
                      "TTributacaoLancamento implementação inválida para SetCFOPSugeridoOperacoes");
        }
    }
}

}  // namespace
