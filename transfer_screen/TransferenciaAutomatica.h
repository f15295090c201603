#pragma once
// The automatic transfer, apart from the widgets: the outside split of the transfer for the
// destination branch (Desdobra_Rom), the destination's pre-entry written in the posting's own
// transaction (an entry note with the exit note's number, its items, item taxes, tax records,
// lots and links), and the receiving module "mrq410p" that posts the entry from that pre-entry.
// Each step reports its failure to the user itself and answers false; the run then rolls back
// (split, pre-entry) or goes on (receiving module: the exit note and the pre-entry are committed).

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

#include "documents/uClass_Compra.h"
#include "platform/host/HostRecords.h"
#include "platform/partners/DesdobraRom.h"

class TClass_Transferencia;
class TListaItens;
class TLog_Auxiliar;
class TTributacaoItem;
class TProdutos_Dig;
struct TNotaTransferenciaLancada;

// What the steps take from the screen.
struct TEntradaAutomatica {
    TReg_ParametrosModulo Parametros{};  // a copy of the screen's record
    int TipoNota = 1;                    // 0 "M1", 1 "D1", 2 "NF-e"
    int Destino = 0;
    QString Serie;                // the chosen series ("--" for "Padrão")
    bool MesmoEstado = true;      // the destination lies in the logged branch's state
    bool Transportadora = false;  // the delivery box shows "Transportadora"
    QString Usuario;
    QDateTime DataHora;  // the posting's server date-time
    bool NFeAutorizada = false;
    QString ChaveNFe;  // access key of the exit note's NF-e
    QString Romaneio;  // packing-list number of the transfer request served ("" none)
};

class TTransferenciaAutomatica {
public:
    TTransferenciaAutomatica(TClass_Compra& compra, TClass_Transferencia& transferencia, const QString& tela);
    ~TTransferenciaAutomatica();

    // Host log line.
    std::function<void(const QString& texto)> Log;
    // The screen's item taxes: each pre-entry line's ICMS exclusion from the PIS/COFINS base is
    // decided again for its CSTs (none: the line's own decision stands).
    TTributacaoItem* Tributacao = nullptr;

    // The split library's record: the screen's with the mode of the note type, no argument, the
    // logged and the destination branch in the spare fields.
    static TReg_ParametrosModulo Parametros_Desdobra(const TEntradaAutomatica& e);
    // The receiving module's record: the destination as the branch, mode "-mrq415", the pre-entry's
    // key as argument, the origin branch and the entry CFOP in the spare fields.
    static TReg_ParametrosModulo Parametros_Recebimento(const TEntradaAutomatica& e,
                                                        const TReg_ChaveCompra& preEntrada, int cfopEntrada);
    // Calls Desdobra_Rom of the program folder: "" when split, else the reason.
    static QString Executar_DesdobraRom(const TReg_ParametrosModulo& parametros, TReg_DesdobraRom& troca);
    // The CFOP exists for an entry by transfer (kinds 7 or 9); else `mensagem` says why.
    static bool isValidCFOP(int cfop, QString& mensagem);

    // Writes the destination's pre-entry of the posted exit note; `chave` gets its key.
    bool MoveProdutosToPreCompra(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                                 const TNotaTransferenciaLancada& saida, const TListaItens& itens,
                                 TReg_ChaveCompra& chave);
    // After the commit: opens the receiving module on the pre-entry unless the branch, a line
    // without lots or a GNRE CFOP keeps the entry for the user; `entrada` gets the posted entry.
    bool ExecTransferencia_Automatica(const TEntradaAutomatica& e, const TReg_ChaveCompra& preEntrada,
                                      const TNotaTransferenciaLancada& saida, TReg_ChaveCompra& entrada);

    // The silo pendency kind of the run (3 for an authorised NF-e, else 0) as the destination entry
    // leaves it: 1 when the receiving module is opened on the authorised NF-e, 2 when it is not
    // although the NF-e is authorised, 0 otherwise; a kind of 0 stays 0.
    static int Pendencia_SiloDestino(int pendencia, bool lancar, bool autorizada);
    // The run's silo pendency kind: set before ExecTransferencia_Automatica, which changes it as
    // Pendencia_SiloDestino says for an NF-e.
    int PendenciaSilo = 0;

    // A lot-controlled product of the destination went without lots: no automatic entry.
    bool LinhaSemLote() const { return linhaSemLote_; }
    int CFOPEntrada() const { return cfopEntrada_; }

private:
    bool Numero_Livre(const TEntradaAutomatica& e, TReg_ESTLCT1c& capa, int fornecedor);
    void Preencher_Capa(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                        const TNotaTransferenciaLancada& saida, TReg_ESTLCT1c& capa) const;
    bool Montar_Capa(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                     const TNotaTransferenciaLancada& saida, TReg_ESTLCT1c& capa);
    bool Gravar_PreCompra(const TEntradaAutomatica& e, const TReg_DesdobraRom& troca,
                          const TNotaTransferenciaLancada& saida, const TListaItens& itens,
                          TReg_ChaveCompra& chave, QString& ultimo);
    bool Lancar_Linha(const TEntradaAutomatica& e, const TReg_ESTLCT1c& capa, TProdutos_Dig& item,
                      bool precisaLotes, int sequencia);
    void Excluir_ICMSBasePISCOFINS(TProdutos_Dig& item) const;
    void logRomaneio(const QString& texto) const;
    bool Lancar_Lotes(const TReg_ESTLCT1c& capa, const TProdutos_Dig& item, int sequencia);
    bool Lancar_Informacoes(const TReg_ESTLCT1c& capa, const TNotaTransferenciaLancada& saida,
                            const TListaItens& itens);
    bool Lancar_Vinculos(const TReg_ESTLCT1c& capa, const TNotaTransferenciaLancada& saida);
    void log(const QString& texto) const;

    TClass_Compra& compra_;
    TClass_Transferencia& transferencia_;
    QString tela_;
    std::unique_ptr<TLog_Auxiliar> logRomaneio_;  // while a packing list's pre-entry is written
    bool linhaSemLote_ = false;
    int cfopEntrada_ = 0;
};

// What the posting run keeps of an automatic transfer: the split's answer, the run's NF-e as the
// pre-entry and the receiving module take it, the pre-entry's key and the entry the receiving
// module posted.
struct TEstadoAutomatica {
    TReg_DesdobraRom Troca{};
    bool NFeGravada = false;  // the exit note's NF-e is stored: the pre-entry is of an NF-e
    QString ChaveNFe;
    bool NFeAutorizada = false;  // SEFAZ authorised it
    TReg_ChaveCompra PreEntrada;
    TReg_ChaveCompra EntradaDestino;
    std::unique_ptr<TTransferenciaAutomatica> Regras;
};
