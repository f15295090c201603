#pragma once
// What every NF-e builder of the driver keeps while it runs (the step it is at, the layout, the
// issuer and its state, the FCP flags, the complementary texts, the totals), and the small reading
// rules and item groups they share. Each builder's own working state derives from it; it is freed
// at the builder's end, whatever happens.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "fiscal/NFeRegistros.h"
#include "fiscal/uClass_NFeConfig.h"
#include "framework/Currency.h"
#include "masterdata/uClass_Cidade.h"
#include "masterdata/uClass_Filial.h"
#include "masterdata/uClass_UF.h"
#include "tax/uClass_Impostos.h"

class TClass_NFe;
class TNI_NotaImposto_Item;
class TNI_LctoCFOP;
class TClass_ModelosNF;
class TClass_Fornecedor;
class TClass_Bairro;
struct TReg_CADBAI;
struct TReg_CPACDF;
struct TReg_TRANSPLCT;
struct TReg_TRANSPLCT1;
struct TReg_ESTCAD;

struct TMontagemNFe {
    explicit TMontagemNFe(int aux) : filial(aux), cidadeEmit(aux), config(aux) {}
    virtual ~TMontagemNFe() = default;

    QString passo = QStringLiteral("CREATE_CLASSES");
    TReg_NFELCT reg;
    Currency versao;  // layout of the note
    // Tax-only note: one item standing for the note, values from the header.
    bool somenteImposto = false;
    // ICMS adjustment note (transfer kinds 13 and 14): ICMS as stored, ST filled with the "MG" CEST.
    bool ajusteICMS = false;
    bool comST = false;      // the ICMS-ST values of the entries go to the item
    bool regraCST51 = true;  // the taxation code's reduction and deferral (CST 51) apply
    bool comCSOSN = true;    // a Simples Nacional issuer sends the CSOSN and its credit
    Currency icmsCapa;       // the header's ICMS, for a tax-only note
    QString ufEmitente;
    std::uint8_t crt = 2;
    bool semFECP = false;
    std::map<int, TReg_PARICM1> reducoes;  // CST 51 data by taxation code, read once per code

    TClass_Filial filial;
    TClass_Cidade cidadeEmit;
    TClass_NFeConfig config;
    TClass_UF uf;
    TReg_SCFEMP emp;
    TReg_CARCID cidEmit;
    TReg_CADPAIS paisEmit;

    QStringList info;
    TReg_ID id;
    TReg_TotalNF total;
};

// A recipient as the NF-e names it: a supplier or a customer.
struct TParteNFe {
    QString CNPJCPF;  // digits
    QString IE;
    QString SUFRAMA;
    QString Nome;
    QString Fone;
    QString CEP;
    QString Logradouro;
    QString Numero;
    std::int32_t Cidade = 0;
    bool NaoContribuinte = false;  // a customer of contributor kind 3
};

namespace montagemnfe {

inline const Currency kLayout310 = Currency::fromRaw(31000);
inline const Currency kLayout400 = Currency::fromRaw(40000);
inline const Currency kZero;

// One run of a builder: its working state, the driver it sends the blocks to and the status it
// answers. A reading step or a block the engine refuses ends the run with the status set.
template <class Nota, class Driver = TClass_NFe>
struct TMontador {
    Driver& nfe;
    Nota& n;
    QString& status;

    bool passo(const char* nome, const std::function<void(QString&)>& ler, const QString& prefixo,
               const QString& naoEncontrado);
    bool enviado(const QString& resposta) { return nfe.Enviar_Passo(n, resposta, status); }
};

// The status of a reading step: "" lets the builder go on; otherwise its text for the user.
// "<.EOF.>" is the step's not-found text, or no error at all when the step allows it (an empty
// not-found text).
bool falhou(const QString& status, const QString& prefixo, const QString& naoEncontrado, QString& saida);
QString comSublinhado(const QString& logradouro);
std::int32_t cepNumero(const QString& cep);
// The state's IBGE code from the host's state table; without the table, the first two digits of
// the city's IBGE code (which are the state's), so that a missing table never sends state 0.
std::int32_t codigoUF(const TClass_UF& uf, const QString& sigla, std::int32_t ibgeCidade);
bool semEntradas(const TNI_NotaImposto_Item& e);
// Digits of a phone, padded with "0" on the left to 10 and cut to 10.
QString fone10(const QString& fone);
// One reading step named `nome`: `ler` fills the status, judged by falhou.
bool passo(TMontagemNFe& n, const char* nome, const std::function<void(QString& st)>& ler,
           const QString& prefixo, const QString& naoEncontrado, QString& status);
template <class Nota, class Driver>
bool TMontador<Nota, Driver>::passo(const char* nome, const std::function<void(QString&)>& ler,
                                    const QString& prefixo, const QString& naoEncontrado) {
    return montagemnfe::passo(n, nome, ler, prefixo, naoEncontrado, status);
}
// The note's `qtde` items, read one by one by `ler(index, item, status)`, added to `itens` in list
// order; a read that fails stops with its status after "Erro ao resgatar informações de item: ".
template <class Item, class Ler>
bool Copiar_Itens(int qtde, Ler ler, std::vector<Item>& itens, QString& status) {
    for (int i = 0; i < qtde; ++i) {
        Item item;
        QString st;
        ler(i, item, st);
        if (!st.isEmpty()) {
            status = QStringLiteral("Erro ao resgatar informações de item: ") + st;
            return false;
        }
        itens.push_back(item);
    }
    return true;
}

// The branch issuing the note, its city and its country.
bool Ler_Emitente(TMontagemNFe& n, std::int32_t filial, QString& status);
// The series row of the note, its model, and a series of digits only.
bool Ler_Serie(TMontagemNFe& n, TClass_ModelosNF& modelos, const TReg_ChaveSEQ3& chave, QString& status);

// Codes, texts, NCM, CEST, units and consumer price of an item's product (`it.ItemServico` set).
void Preencher_Produto(const TMontagemNFe& n, const TReg_ESTCAD& p, const QString& descricao, TReg_Item& it);
// The carrier (a supplier, inactive ones included) and its city.
bool Ler_Transportadora(TClass_Fornecedor& fornecedor, TClass_Cidade& cidade, std::int32_t codigo,
                        TReg_CPACDF& reg, TReg_CARCID& cid, QString& status);
// DADOS_TRANSPORTE: the note's carrier rows (`lerLinhas` reads them into `transp`; none is no
// carrier) and, for a carrier code above 0, the carrier and its city. `codigo` is the carrier code.
bool Ler_DadosTransporte(QString& passo, const std::function<void(QString& st)>& lerLinhas,
                         const TReg_TRANSPLCT& transp, std::int32_t& codigo, TClass_Fornecedor& fornecedor,
                         TClass_Cidade& cidade, TReg_CPACDF& reg, TReg_CARCID& cid, QString& status);
// The volumes block of the note's cargo row.
void Montar_Volumes(const TReg_TRANSPLCT1& carga, TReg_TransporteVolumes& v);
// The supplier of a referenced paper note (`inativos`: inactive ones too), its city and its CNPJ.
bool Ler_FornecedorReferencia(TClass_Fornecedor& fornecedor, TClass_Cidade& cidade, std::int32_t codigo,
                              bool inativos, TReg_CARCID& cid, QString& cnpj, QString& status);
// Type, purpose, presence, destination and final consumer decided when the record was stored.
void Montar_ID_Registro(const TReg_NFELCT& reg, TReg_ID& id);
// The recipient's city, its country and its neighbourhood.
bool Ler_Lugar(TMontagemNFe& n, TClass_Cidade& cidade, TClass_Bairro& bairro, std::int32_t codCidade,
               std::int32_t codBairro, TReg_CARCID& cid, TReg_CADPAIS& pais, TReg_CADBAI& bai,
               QString& status);
// The recipient block of a party: the state registration is sent only when it is valid for the
// party's city (`validador` checks it), "EX" parties are abroad.
void Montar_Destinatario(const TMontagemNFe& n, const TParteNFe& parte, const TReg_CARCID& cid,
                         const TReg_CADPAIS& pais, const QString& bairro, TClass_Fornecedor& validador,
                         TReg_Destinatario& de);
// "QUORVEL " and the program's version, at most 20 characters.
QString versaoSistema();

// The CST 51 reduction and deferral of an item's taxation code (`icms`: its reduction row) for the
// note's layout.
void Aplicar_CST51(const TNI_LctoCFOP& cfop, const TReg_PARICM1& icms, Currency versao, TReg_Item& it);
// FCP, FCP-ST and retained FCP-ST of an item: apart from layout 4.00, folded into the ICMS values
// before it; an RJ issuer names the FECP of each item (`semFECP` set when one has none).
void Preencher_FCP(const TNI_NotaImposto_Item& e, Currency versao, bool rj, TReg_Item& it, bool& semFECP);
// The PIS and COFINS bases, rates and values of an item's entry.
void Preencher_PisCofins(const TNI_NotaImposto_Item& e, TReg_Item& it);
// The retained ICMS-ST and the ICMS and ICMS-ST reliefs of an item.
void Preencher_RetidoDesoneracao(const TNI_NotaImposto_Item& e, TReg_Item& it);
// An item value as the XML writes it: to the cent, half away from zero. The note's totals add up
// these, so that they match the sum of the written items whatever decimals the entries hold.
inline Currency Centavos(Currency valor) {
    return Arredonda_Casas(2, valor);
}
// The item's ICMS and ICMS-ST bases and values, PIS and COFINS added to the note's totals.
void Somar_ICMSPisCofins(const TReg_Item& it, TReg_TotalNF& t);
// The item's ICMS relief, FCP, FCP-ST and retained FCP-ST added to the note's totals.
void Somar_DesoneracaoFCP(const TReg_Item& it, TReg_TotalNF& t);
// The note's value as SEFAZ adds it up from the totals written: products less discounts and ICMS
// relief, plus ST, FCP-ST, freight, insurance, other expenses, import tax, IPI, returned IPI and
// services. A stored header value that differs (rounding, freight of the items) is refused there.
Currency ValorNF_Totais(const TReg_TotalNF& t);
// The purpose the note goes with (`id.FinalidadeNFe`, engine's ordinals): a return only when an
// item carries a return CFOP (`cfopDevolucao`), otherwise a plain note; a return that names no
// document (`referencias` sent) or a complementary note that names none cannot go: false with the
// status set.
bool Conferir_Finalidade(TReg_ID& id, bool cfopDevolucao, int referencias, QString& status);

}  // namespace montagemnfe
