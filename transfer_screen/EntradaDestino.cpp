/*
 * Checks and records the destination side of a branch transfer: whether the destination branch
 * already holds an entry note with the same number, whether the transfer and its entry carry the
 * same products in the same quantities, the information rows that cross-reference the two notes,
 * and the settlement movements of a transfer and its requisition. Every public routine answers a
 * status text that is empty on success. Several of them catch std::exception, show it through
 * Mostra_Erro and answer "--ERRO DEFAULT". The purchase and transfer objects given to the
 * constructor are shared, so these routines' queries and item loads replace whatever note or item
 * list those objects last held.
 */
#include "transfer_screen/EntradaDestino.h"

#include "documents/OperacoesNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_MovtoTransfReq.h"
#include "documents/uClass_Transferencia.h"
#include "framework/Class_BinTree.h"
#include "framework/GenericException.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL_Chaves.h"
#include "framework/UtilDLL_Mensagem.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ReciboNota.h"

namespace {

// The status the queries answer when no record matches the key.
const QString kEof = QStringLiteral("<.EOF.>");
// The status meaning the message has already been shown to the user, so the caller must not show
// another.
const QString kNoMsg = QStringLiteral("<.NO_MSG.>");
// The status answered after a caught exception; Has_NotaIgual_FilialDestino also starts from it.
const QString kErroDefault = QStringLiteral("--ERRO DEFAULT");

// Recent: less than 30 days before the transfer, or after it.
bool recente(const TReg_ESTLCT1c& capa, const QDate& dataTransferencia) {
    // The emission date wins when valid. Example: emitted 10 days before the transfer gives 10 <
    // 30, recent; 45 days gives false; a date after the transfer gives a negative count, also
    // recent.
    const QDate data = capa.DataEmissaoNF.isValid() ? capa.DataEmissaoNF.date() : capa.DataLancamento.date();
    return data.daysTo(dataTransferencia) < 30;
}

// The confrontation table: per product the transferred and the entered quantity.
class TArvoreConfronto {
public:
    // Columns: the product is the numeric key and each quantity is a numeric data field; valor
    // reads the quantities back by these exact names.
    TArvoreConfronto() {
        arvore_.Add_Campo(QStringLiteral("Produto"), 10, TClass_BinTree::CHAVE_NUMERO);
        arvore_.Add_Campo(QStringLiteral("Qtde Trf"), 12, TClass_BinTree::DADO_NUMERO);
        arvore_.Add_Campo(QStringLiteral("Qtde Req"), 12, TClass_BinTree::DADO_NUMERO);
    }
    void Carregar_ArvoreConfronto(int produto, qint64 trf, qint64 req) {
        // An empty key in the lookup means the product has no row yet, so one is inserted;
        // otherwise the quantities are added to the row. Example: transfer lines of product 7 with
        // 3 and 2 give the row 7/5/0, and an entry line of 5 makes it 7/5/5.
        const TRegistroTree_Items atual = arvore_.Localizar_Params({produto});
        if (atual.Chave.isEmpty()) {
            QString status;
            arvore_.Params({produto, trf, req});
            arvore_.Inserir(status);
            if (!status.isEmpty()) throw Exception(status);
            return;
        }
        arvore_.Alterar_Params({produto, valor(atual, "Qtde Trf") + trf, valor(atual, "Qtde Req") + req});
    }
    // The first product, in key order, whose quantities differ; the last one when none does.
    bool Primeira_Divergencia(qint64& trf, qint64& req) {
        arvore_.Listar();
        // An empty table leaves both quantities at 0 and answers false.
        trf = req = 0;
        for (int i = 0; i < arvore_.Count(); ++i) {
            const TRegistroTree_Items& linha = arvore_.Get_Item(i);
            trf = valor(linha, "Qtde Trf");
            req = valor(linha, "Qtde Req");
            if (trf != req) return true;
        }
        return false;
    }

private:
    // Text that does not parse as a number reads as 0, since toLongLong answers 0 on failure.
    qint64 valor(const TRegistroTree_Items& linha, const char* campo) const {
        return arvore_.Get_ValorCampo_ByReg(QLatin1String(campo), linha).trimmed().toLongLong();
    }
    TClass_BinTree arvore_;
};

}  // namespace

TEntradaDestino::TEntradaDestino(TClass_Compra& compra, TClass_Transferencia& transferencia,
                                 const QString& tela)
    : compra_(compra), transferencia_(transferencia), tela_(tela) {}

void TEntradaDestino::Log(const QString& texto, const QString& metodo) const {
    AddLogFile(texto, tela_, metodo);
}

QString TEntradaDestino::Has_NotaIgual_FilialDestino(int destino, int nota, int fornecedor,
                                                     const QString& serie, const QDate& dataTransferencia,
                                                     QString* serieLivre) {
    const QString metodo = QStringLiteral("Has_NotaIgual_FilialDestino");
    Log(metodo + QStringLiteral(" - Inicio"), metodo);
    QString status = kErroDefault;
    try {
        TReg_ChaveCompra chave;
        chave.FG = destino;
        chave.Nota = nota;
        chave.Fornecedor = fornecedor;
        chave.Tipo = TOperacaoCompra::PreCompraPorTransf;
        chave.Serie = TClass_Compra::Formata_Serie(chave.Tipo, serie);
        const QString linha = QStringLiteral("%1 - Nota numero=%2 tipo=%3-%4 série=%5")
                                  .arg(metodo)
                                  .arg(nota)
                                  .arg(TClass_Compra::Get_NumTipo(chave.Tipo))
                                  .arg(TClass_Compra::Get_NomeTipo(chave.Tipo), chave.Serie);
        Log(linha, metodo);
        // A series of one character is tried as "01" and "001"; one longer than three once.
        const int tentativas = std::max(1, 3 - static_cast<int>(chave.Serie.size()) + 1);
        bool achou = false;
        for (int t = 0; t < tentativas; ++t) {
            // Each retry pads one more zero, so the key keeps the last form tried.
            if (t > 0) chave.Serie.prepend(QLatin1Char('0'));
            QString consulta;
            // The entry type is queried only when the pre-entry type answered EOF; a match or an
            // error stops at the pre-entry.
            for (TOperacaoCompra tipo :
                 {TOperacaoCompra::PreCompraPorTransf, TOperacaoCompra::CompraPorTransf}) {
                chave.Tipo = tipo;
                compra_.Consultar(chave, true, false, consulta);
                if (consulta != kEof) break;
            }
            // Any status other than empty or EOF is a query error. It is shown here, and the loop
            // ends without judging the number.
            if (!consulta.isEmpty() && consulta != kEof) {
                Mensagem_Aplicacao(consulta, 0, 0);
                status = kNoMsg;
                break;
            }
            // A free form ends the search, and so does a match that is recent by its header, which
            // recente reads from the last Consultar. An older match moves on to the next padded
            // form.
            achou = consulta.isEmpty();
            if (!achou || recente(compra_.Get_RegistroCapa(), dataTransferencia)) break;
        }
        // achou holds the result of the last form tried. When the retries run out on older
        // matches, it is still true here.
        if (status != kNoMsg && achou) {
            Mensagem_Aplicacao(
                QStringLiteral(
                    "Nota %1 já existente na filial %2 para o fornecedor %3.\r"
                    "A nota fiscal de Entrada por Transferência deve seguir a mesma numeração da "
                    "transferência que a originou. \rPara continuar, será necessário cadastrar a filial "
                    "origem como um novo fornecedor (Cadastros > Fornecedores) e reconfigurar o processo "
                    "de transferências em Parâmetros > Configuração > Config. Transferências).")
                    .arg(nota)
                    .arg(destino)
                    .arg(fornecedor),
                0, 0);
            status = kNoMsg;
        } else if (status != kNoMsg) {
            // The caller gets the padded form the loop stopped on, for example "012".
            if (serieLivre) *serieLivre = chave.Serie;
            Log(linha, metodo);
            status.clear();
            Log(metodo + QStringLiteral(" - Fim"), metodo);
        }
    } catch (const std::exception& e) {
        // Any exception is logged and shown, and the status returns to the default error.
        Log(metodo + QStringLiteral(" - Exception: ") + QString::fromUtf8(e.what()), metodo);
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), metodo, e);
        status = kErroDefault;
    }
    Log(metodo + QStringLiteral(" - Finally: ") + status, metodo);
    return status;
}

QString TEntradaDestino::Confronto_Req_Transf(const TReg_ChaveTransf& transferencia,
                                              const TReg_ChaveCompra& entrada) {
    try {
        QString status;
        // Both item lists are loaded into the shared objects. A load error is prefixed with the
        // load that failed.
        transferencia_.Carregar_Lista_ItensNF(transferencia, false, status);
        if (!status.isEmpty()) return QStringLiteral("Transferencia.Carregar_Lista_ItensNF: ") + status;
        compra_.Carregar_Lista_ItensNF(entrada, false, false, QString(), false, status);
        if (!status.isEmpty()) return QStringLiteral("Requisicao.Carregar_Lista_ItensNF: ") + status;
        // The table sums quantities per product across lines. totalTrf and totalReq sum every line
        // of each note.
        TArvoreConfronto arvore;
        qint64 totalTrf = 0, totalReq = 0;
        for (int i = 0; i < transferencia_.Get_QtdeItens(); ++i) {
            TReg_ESTLCT2t item;
            transferencia_.Get_Lista_Itens_Nota(i, item, status);
            if (!status.isEmpty()) return status;
            totalTrf += item.Quantidade;
            arvore.Carregar_ArvoreConfronto(item.Produto, item.Quantidade, 0);
        }
        for (int i = 0; i < compra_.Get_QtdeItensNF(); ++i) {
            TReg_ESTLCT2c item;
            compra_.Get_Lista_Itens_Nota(i, item, status);
            if (!status.isEmpty()) return status;
            totalReq += item.Quantidade;
            arvore.Carregar_ArvoreConfronto(item.Produto, 0, item.Quantidade);
        }
        qint64 trf = 0, req = 0;
        // Example: product 10 with 5 transferred and 4 entered makes Primeira_Divergencia answer
        // true with trf=5 and req=4, so the message below is returned.
        if (!arvore.Primeira_Divergencia(trf, req) && totalTrf == totalReq) return QString();
        // %1 and %3 take the quantities Primeira_Divergencia returned; %2 and %4 take the note
        // totals.
        return QStringLiteral(
                   "PROCESSO TOTALMENTE ABORTADO!\r\rExiste[m] divergência[s] nos itens entre a "
                   "Transferência e a "
                   "Entrada por transferência.\r - Transferência: qtde itens = %1, soma qtdes = %2\r - "
                   "Entrada por "
                   "transferência: qtde itens = %3, soma qtdes = %4")
            .arg(trf)
            .arg(totalTrf)
            .arg(req)
            .arg(totalReq);
    } catch (const std::exception& e) {
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("Confronto_Req_Transf"), e);
        return kErroDefault;
    }
}

// An information row of the entry note in the destination branch.
QString TEntradaDestino::Lancar_InfoEntrada(const TReg_ChaveCompra& entrada, int operacao,
                                            const QString& texto) {
    // No try here: an exception from Lancar_Info_CPRINF1 reaches the caller. Lancar_InfoPreCompra
    // passes it on uncaught, while Lancar_InfoPreCompra_ChaveTransf catches it.
    TReg_CPRINF1 info;
    info.FG = entrada.FG;
    info.Tipo = entrada.Tipo;
    info.Nota = entrada.Nota;
    info.Fornecedor = entrada.Fornecedor;
    info.Serie = entrada.Serie;
    info.Operacao = operacao;
    info.Info = texto;
    QString status;
    compra_.Lancar_Info_CPRINF1(info, status);
    return status;
}

QString TEntradaDestino::Lancar_InfoPreCompra_ChaveTransf(const TReg_ChaveTransf& transferencia,
                                                          const TReg_ChaveCompra& entrada) {
    try {
        // Kind 0, with the transfer's note key as the text.
        return Lancar_InfoEntrada(entrada, 0, TClass_Transferencia::Get_ChaveNota(transferencia));
    } catch (const std::exception& e) {
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("Lancar_Vinc_Req_Transf"), e);
        return kErroDefault;
    }
}

QString TEntradaDestino::Lancar_Vinc_Trans_Req(const TReg_ChaveTransf& transferencia,
                                               const TReg_ChaveCompra& entrada, QString& recibo) {
    try {
        // The mirror of Lancar_InfoPreCompra_ChaveTransf: a kind-0 row on the transfer whose text
        // is the entry's note key.
        TReg_TRNINF1 info;
        info.FG = transferencia.FG;
        info.Tipo = transferencia.Tipo;
        info.Nota = transferencia.Nota;
        info.Serie = transferencia.Serie;
        info.Operacao = 0;
        info.Info = TClass_Compra::Get_ChaveNota(entrada, true);
        QString status;
        transferencia_.Lancar_Info_TRNINF1(info, status);
        // The receipt text is filled whether or not the row was posted; the caller must check the
        // returned status.
        recibo = ReciboNota::Texto_VinculoPedido(entrada.Nota, entrada.FG);
        return status;
    } catch (const std::exception& e) {
        Mostra_Erro(tela_, QString::fromUtf8(e.what()), QStringLiteral("Lancar_Vinc_Trans_Req"), e);
        return kErroDefault;
    }
}

QString TEntradaDestino::Lancar_InfoPreCompra(const TReg_ChaveCompra& entrada) {
    return Lancar_InfoEntrada(entrada, 9, QStringLiteral("0,1,2"));
}

QString TEntradaDestino::Lanca_Movimento_Transferencia_Requisicao(int operacao, const TReg_ESTLCT1t& capa,
                                                                  const TReg_ChaveCompra& requisicao) {
    // The body runs as a lambda handed to Protege_ComPrefixo along with this prefix; each return
    // inside answers the lambda.
    return Protege_ComPrefixo(QStringLiteral("Erro em Lanca_Movimento_Transferencia_Requisicao "), [&] {
        // Only a transfer operation is accepted, and nothing is posted otherwise.
        if (operacao != OperacoesNota::Transferencia)
            return QStringLiteral("Finalidade do programa está incorreta de acordo com items de lançamento");
        TClass_MovtoTransfReq movto(1);
        TReg_CPATRFREQ req;
        QString status;
        // A requisition key whose branch is not positive means none, so only the transfer movement
        // is posted, without a link.
        if (requisicao.FG > 0) {
            movto.Consultar_ByNota_Req(requisicao.FG, requisicao.Nota,
                                       TClass_Compra::Get_NumTipo(requisicao.Tipo), requisicao.Fornecedor,
                                       requisicao.Serie, status);
            // EOF here means the requisition has no movement yet; any other non-empty status
            // aborts the routine.
            if (!status.isEmpty() && status != kEof) return status;
            if (status.isEmpty()) {
                req = movto.Get_Registro();
            } else {
                // No movement exists yet, so one is built from the requisition's own header. This
                // leaves the purchase object holding that header.
                compra_.Consultar(requisicao, true, false, status);
                // A requisition that no longer exists settles nothing.
                if (status == kEof) return QString();
                if (!status.isEmpty()) return status;
                const TReg_ESTLCT1c cabecalho = compra_.Get_RegistroCapa();
                req.FG = requisicao.FG;
                req.Numero = Gera_Chave_Unica(QDateTime::currentDateTime());
                req.Origem = TOrigemMovtoTransfReq::Requisicao;
                req.DataEmissao = cabecalho.DataLancamento.date();
                req.Nota = cabecalho.Nota;
                req.Tipo = TClass_Compra::Get_NumTipo(cabecalho.Tipo);
                req.FornecedorReq = cabecalho.Fornecedor;
                req.Valor = cabecalho.ValorNota;
                req.FGOrigem = cabecalho.FGOrigem;
                // Example: the series "123" becomes "01" while the three-character parameter is
                // off; "12", or "123" with the parameter on, is kept as is.
                req.SerieRequisicao =
                    cabecalho.Serie.size() > 2 && !ParametrosHost::Ligado(ParametroHost::SerieTresCaracteres)
                        ? QStringLiteral("01")
                        : cabecalho.Serie;
                movto.Lancar_Movimento_TransfReq(req, status);
                if (!status.isEmpty()) return status;
            }
        }
        TReg_CPATRFREQ trf;
        trf.FG = capa.FG;
        trf.Numero = Gera_Chave_Unica(QDateTime::currentDateTime());
        trf.Origem = TOrigemMovtoTransfReq::Transferencia;
        trf.DataEmissao = capa.DataEmissao.date();
        trf.Nota = capa.Nota;
        trf.Tipo = TClass_Transferencia::Get_NumTipo(capa.Tipo);
        trf.FornecedorReq = 0;
        trf.Valor = capa.ValorNota;
        trf.FGOrigem = capa.FGOrigem;
        trf.SerieRequisicao = capa.Serie;
        // The check on req.FG tells whether a requisition movement was read or posted above; only
        // then does the transfer movement name it.
        if (req.FG > 0) trf.Vinculo = TClass_MovtoTransfReq::Get_ChaveMovto(req);
        movto.Lancar_Movimento_TransfReq(trf, status);
        if (!status.isEmpty()) return status;
        if (req.FG <= 0) return QString();
        // The reverse link is set only after the transfer movement posted, so a failed transfer
        // post leaves the requisition movement without one.
        movto.Set_Vinculo_TrfRes(req, TClass_MovtoTransfReq::Get_ChaveMovto(trf), status);
        return status;
    });
}

QString TEntradaDestino::Ajusta_Movimento_Transferencia_Requisicao(const TReg_ChaveCompra& requisicao) {
    const QString metodo = QStringLiteral("Ajusta_Movimento_Transferencia_Requisicao");
    Log(metodo + QStringLiteral(" - Inicio"), metodo);
    QString status;
    TClass_MovtoTransfReq movto(1);
    // Any status, EOF included, is an error here, because the adjustment needs an existing
    // requisition movement.
    movto.Consultar_ByNota_Req(requisicao.FG, requisicao.Nota, TClass_Compra::Get_NumTipo(requisicao.Tipo),
                               requisicao.Fornecedor, requisicao.Serie, status);
    if (!status.isEmpty()) {
        status = QStringLiteral("Erro ao consultar vínculo: %1.").arg(status);
    } else {
        TReg_CPATRFREQ alterado = movto.Get_Registro();
        // Only the type changes; every other field of the movement is written back as it was read.
        alterado.Tipo = TClass_Compra::Get_NumTipo(TOperacaoCompra::PreCompraPorTransf);
        movto.Alterar_Lcto_Movto_TransfReq(alterado, status);
        if (!status.isEmpty()) status = QStringLiteral("Erro ao ajustar vínculo: %1.").arg(status);
    }
    // The end line is logged only on success; the Finally line is logged with any status.
    if (status.isEmpty()) Log(metodo + QStringLiteral(" - Fim"), metodo);
    Log(metodo + QStringLiteral(" - Finally: ") + status, metodo);
    return status;
}
