#pragma once
// What the screen asks of the folders below it through slots (NF-e and NFC-e configuration, SAT,
// SEFAZ environment, the customer register, receivables, the posting run). The screen's
// composition root fills this set once, when the module is loaded
// (transfer_screen/ui/ProvedorServicosTela.cpp), so that `criar_mrq415` of the real module always
// works with real services. An empty function means "not there": the screen answers as "not
// configured" or says plainly that the function is not available yet.

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "documents/NotaLancadaTela.h"
#include "documents/OperacoesTela.h"
#include "documents/TReg_VinculoLcto.h"
#include "framework/Currency.h"
#include "framework/TReg_DadosTeleEntrega.h"
#include "framework/TReg_DesdobraAux.h"
#include "payments/ParceirosTela.h"
#include "platform/host/HostRecords.h"

class TFMRQ415;
class TListaItens;
class TClass_BinTree;
struct TReg_ESTLCT1t;
struct TReg_ESTLCT1c;
struct TReg_CapaVenda;
class IControleVexoZarivov;
class IPontePBM;

// The long-lived objects of the form that live in higher folders, by their place in the form's
// creation order.
enum class TObjetoSuperior {
    NFeConfig,
    NFCeConfig,
    SATConfig,
    ClienteCTRL,
    ContasReceber,
    View_Clientes,
    Convenio,
    Diario,
};

// The branch as its own customer (operations 9 and 12): what the customer register answers.
struct TClienteFilial {
    bool Encontrado = false;
    bool CidadeDiferente = false;  // the customer's city is not the branch's
    QString Matricula;             // registration number of its first agreement link
    QString Nome;
    QString Convenio;  // agreement code and name of the link
    QString NomeConvenio;
    QString UF;  // state of the customer's city
};

// A customer of the register by its registration number, with the agreement link the note uses.
struct TClienteTela {
    QString Status;           // "" found, "<.EOF.>" not there, else a failure to show
    bool Encontrado = false;  // false with an empty status: the narrowed search was cancelled
    QString Codigo;
    QString Nome;
    QString Matricula;  // of the chosen link
    QString Convenio;
    QString UF;         // state of the customer's city
    QString Inscricao;  // state registration, digits only
    QString CPFCNPJ;
    QString Endereco;
    QString EnderecoNum;
    // Delivery address of the register (home delivery starts from it).
    QString Telefone;
    int CodCidade = 0;
    int CodBairro = 0;
    QString Complemento;
    QString Proximo;           // reference point
    int Situacao = 0;          // of the link: 0 active, 1 blocked, 2 suspended, 3 inactive
    QString NomeConvenio;      // emp_razao
    QString MensagemConvenio;  // emp_mensagem, shown once per entry
    QString MensagemCliente;   // the link's own message, shown once per entry
    int Pontuacao = 0;         // loyalty points
    int TipoContribuinte = 0;
    QString Email;  // the first e-mail address
};

// An agreement of the register as the agreement page and its note read it.
struct TConvenioTela {
    QString Status;  // "" found, "<.EOF.>" not there, else a failure to show
    QString Codigo;
    QString Razao;      // emp_razao
    int Cidade = 0;     // emp_cidade
    QString Inscricao;  // digits of emp_inscricao
};

// The NSU row of a note just posted in a branch of "SC".
struct TNotaNSU {
    int Filial = 0;
    int BaseOperacao = 2;  // 0 sale side, 1 purchase side, 2 transfer side
    int TipoNota = 0;      // stored type code
    int Nota = 0;
    QString Serie;
    int Fornecedor = 0;  // purchase side only
    QDate DataEmissao;   // the branch's server date and time of the posting
    QString HoraEmissao;
};

struct TServicosTela {
    // The branch's NF-e, NFC-e and SAT configurations as the operation list sees them.
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaNFe;
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaNFCe;
    std::function<OperacoesTela::TConfigOferta(int filial)> OfertaSAT;
    // Working-environment outcome of the branch's NF-e configuration (2 = NF-e mode); 0 without one.
    std::function<int(int filial)> AmbienteTrabalhoNFe;
    // True when a production configuration is in a homologation database: the screen closes.
    std::function<bool(int filial)> AmbienteSEFAZBloqueado;
    // True when the user works in a homologation session (the screen turns green).
    std::function<bool(const QString& usuario)> SessaoHomologacao;
    // Creates a long-lived object of a higher folder; null when that folder does not serve it.
    std::function<std::unique_ptr<TObjetoTela>(TObjetoSuperior objeto,
                                               const TReg_ParametrosModulo& parametros)>
        CriarObjeto;
    // The customer whose CPF/CNPJ is these digits, compared with the branch's city code.
    std::function<TClienteFilial(const QString& cnpj, int cidadeFilial)> ClienteDaFilial;
    // The customer of a registration number; several customers (or links) open the search of
    // the register narrowed to that number.
    std::function<TClienteTela(const QString& matricula, const TReg_ParametrosModulo& parametros)>
        ClientePorMatricula;
    // The customer of an agreement link (agreement code, customer code), without any search: the
    // configured customer of a destination branch. Its first link of that agreement, else its last.
    std::function<TClienteTela(int convenio, qint64 codigo)> ClientePorChave;
    // Operation 1: the customer's link re-evaluated by the open balances due before the posting date
    // less the agreement's blocking days (none: unchanged). A link now overdue is blocked, one no
    // longer overdue is active again, and the customer is saved when its link changed. Answers
    // the link's situation.
    std::function<int(const TClienteTela& cliente, const QDate& dataLancamento)> ReavaliarAtraso;
    // The agreement of that code (active or not).
    std::function<TConvenioTela(const QString& codigo)> ConvenioPorCodigo;
    // The free search of the register (F2); the chosen registration number, "" when none.
    std::function<QString(const TReg_ParametrosModulo& parametros)> PesquisarCliente;
    // The complementary-information dialog on the page of the input's option; the output record.
    std::function<TReg_DesdobraAux(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros)>
        DesdobraAux;
    // The lot choice of an exit (the complementary-information dialog): true when confirmed, with
    // the chosen lot list text.
    std::function<bool(const TReg_DesdobraAux& entrada, const TReg_ParametrosModulo& parametros,
                       const QString& lotesLivres, QString& escolhidos)>
        EscolherLotesSaida;
    // The home-delivery page of the complementary-information dialog over the delivery data: true
    // when the user confirmed; the data come back with what the page holds, confirmed or not.
    std::function<bool(TReg_DadosTeleEntrega& dados, const TReg_ParametrosModulo& parametros)>
        DesdobraTeleEntrega;
    // Saves on the register the delivery address of the customer (code `cliente.Codigo`): street,
    // number, city, neighbourhood, reference point, phone and complement. Raises on failure.
    std::function<void(const TClienteTela& cliente)> SalvarEnderecoCliente;
    // The posting options of an account of the chart of accounts (cash diary, general cash,
    // financial records); "" or the failure.
    std::function<QString(int grupo, int conta, bool& caixaDiario, bool& caixaGeral, bool& financeiro)>
        StatusContaCaixa;
    // Takes loyalty points from a customer (agreement and customer code) inside the caller's
    // transaction, only when the balance covers them: true when taken; `saldo` is the balance read.
    std::function<bool(const QString& convenio, const QString& cliente, int pontos, int& saldo)>
        DebitarPontuacao;
    // The cash account of a transfer, asked at its first line: when the account of cash operation 5
    // posts to the cash diary, the terminal needs an open cash box. "" or the refusal.
    std::function<QString(int operacao, int filial)> ValidarContaCaixa;
    // The points a product is worth in the branch's points programme: "" with the points,
    // "<.EOF.>" when it is no prize, else the refusal.
    std::function<QString(const QString& produto, std::int32_t& pontos)> PontosPremio;
    // The cash-diary entry of a posted note; "" when written or not to be written, else the
    // failure. `rastro` comes back set when the cash diary runs with its debug trace on.
    std::function<QString(const TNotaLancadaTela& nota, bool& rastro)> LancarCaixaDiario;
    // The trace of the run's end in the cash diary ("MRQ415/FIN" + operation), level 4 after a
    // commit and 5 otherwise.
    std::function<void(int operacao, int nivel)> RastroCaixaDiario;
    // The complementary-information texts and fiscal observations of a posted note; "" or the
    // failure.
    std::function<QString(const TNotaLancadaTela& nota)> LancarInfoComplementares;
    // The promotion reply of a customer return chosen from its sale: the promoted rows of the returned
    // sale are marked by the returned items (`sequencias`: their sale sequences, ","). Raises on
    // failure, having changed nothing.
    std::function<void(const TReg_CapaVenda& vendaRetornada, const QString& sequencias, int itens)>
        RetornoPromocao;
    // The complementary texts typed by hand before the posting: the definitions filled by the user
    // for the logged branch, the operation's CFOP kind and its CFOPs (comma list); the dialog opens
    // only when there are such definitions. `digitadas` in and out: the chosen texts as the posting
    // reads them (the code in 6 digits then the text, entries joined by "@#_#@"). False when the
    // user did not confirm.
    std::function<bool(const TReg_ParametrosModulo& parametros, std::uint8_t tipoCFOP, const QString& cfops,
                       bool nfe, QString& digitadas)>
        InfoComplDigitadas;
    // The model text of a paper note ("book model - description"); "" when the chain has none.
    std::function<QString()> ModeloNotaPapel;
    // The hand-written note form over the model, series and the suggested number and issue date:
    // true when the user confirmed, with the number and date given.
    std::function<bool(const TReg_ParametrosModulo& parametros, const QString& modelo, const QString& serie,
                       std::int32_t& numero, QDateTime& emissao)>
        InfoNFManuscrita;
    // Takes the branch's next NSU inside the run's transaction and records it for the note; "" or
    // the failure.
    std::function<QString(const TNotaNSU& nota)> LancarNSUNota;
    // After a rolled-back run: puts the branch's NSU counter back when the number was taken in a
    // transaction of its own (`transacaoPropria`: the give-back uses one too); "" or the failure.
    std::function<QString(int filial, bool transacaoPropria)> DevolverNSU;
    // Writes one link of the note just posted inside the run's transaction; with
    // `proximaSequencia` it takes the next sequence of its note and link type. "" or the failure.
    std::function<QString(const TReg_VinculoLcto& vinculo, bool proximaSequencia)> LancarVinculo;
    // The document model of a document type (0 "Nota Fiscal" ... 9): "" with its id, "<.EOF.>" with
    // the type's name when the chain has none, else the failure.
    std::function<QString(int tipoDocumento, int& idModelo, QString& nomeTipo)> ModeloNFPorTipo;
    // The model a "book model - description" text names: its document type and id (both 0 for a
    // text without " - "). Raises when no model matches.
    std::function<void(const QString& texto, int& tipoDocumento, int& idModelo)> DecodificarModeloNF;
    // The agreement note just posted (sale side: branch, number, type code, series) recorded under
    // each billing key of `chaves` and given to the pending link of each line of `vinculos`, inside
    // the run's transaction (line layouts in TVinculosDigitados). "" or the failure.
    std::function<QString(const QStringList& chaves, const QStringList& vinculos, int filial, int nota,
                          int tipo, const QString& serie)>
        LancarChavesFaturamento;
    // Loyalty reversal of a returned sale, inside the run's transaction: "" done or nothing to do,
    // "<.NO_MSG.>" the user stopped, else the failure. A reversal made leaves in `estorno` what
    // the step after the commit needs.
    std::function<QString(const TRetornoParceirosTela& retorno, std::unique_ptr<TObjetoTela>& estorno)>
        MarkaEstornarVenda;
    // After the commit: the reversal's log row marked as posted; "" or the failure.
    std::function<QString(const TObjetoTela& estorno)> MarkaConfirmarEstorno;
    // Payroll credit: the sale's Consignet text (false when the sale did not use it). The form
    // keeps the service's object in `objeto` from its first use on.
    std::function<bool(std::unique_ptr<TObjetoTela>& objeto, const TRetornoParceirosTela& venda, QString& info)>
        ConsignetInfoVenda;
    // Payroll credit: the whole sale cancelled at Consignet for the agreement (its code); "" done
    // or nothing to do, else the failure ("--RETORNAR" stops without a message).
    std::function<QString(std::unique_ptr<TObjetoTela>& objeto, const TRetornoParceirosTela& venda,
                          const QString& convenio)>
        ConsignetCancelarVenda;
    // The card administrator's controller on a query channel (partial cancellation of a returned
    // sale's card transaction); with `carregar` its library is loaded, raising when it cannot be.
    std::function<std::unique_ptr<IControleVexoZarivov>(int canal, bool carregar)> CriarVexoZarivov;
    // The bridge to the benefit-programme library of an operator type (5: Orizon / PrevSaude).
    std::function<std::unique_ptr<IPontePBM>(int tipo)> CriarPbmConnect;
    // What the folders above do once when the module is first called (the fiscal printer's
    // day-movement flag).
    std::function<void()> CargaModulo;
};

// The one set the screen uses; empty functions mean "not there yet".
TServicosTela& Servicos_Tela();

// The message the screen shows for a function that is not there yet.
QString Mensagem_NaoDisponivel(const QString& funcao);

// Opens a sibling module of the suite modally through the launcher (its refusals are shown by the
// launcher); answers the module's result record.
TReg_RetornoModulo Abrir_ModuloIrmao(const QString& modulo, const TReg_ParametrosModulo& parametros);
