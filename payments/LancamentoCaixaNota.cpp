/*
 * Writes one daily cash entry for a posted note. The steps are: find the box the entry goes to,
 * fill the entry from the note's header by family, write a debug trace when the diary is in debug
 * mode, then save through TClass_Diario on channel 4. Lancar_Caixa_Diario turns an exception into
 * a status text with a prefix; an empty status means the entry was saved or there was nothing to
 * post. The last saved entry stays in ultimo_ so Rastro_Final can trace it again at another level.
 */
#include "payments/LancamentoCaixaNota.h"

#include "documents/NotaLancada.h"
#include "documents/OperacoesNota.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/DateUtil.h"
#include "framework/GenericException.h"
#include "framework/LeituraCampos.h"
#include "framework/UtilDLL_Chaves.h"
#include "masterdata/uClass_PlanoContas.h"
#include "platform/codec/Win1252.h"

namespace {

using Op = OperacoesNota::Operacao;

constexpr int kCanalDiario = 4;
// The fixed codes of the screen's entries: origin and payment modality, and no TEF identifier.
constexpr std::int32_t kOrigemLctoNota = 5;
constexpr std::uint8_t kModalidadeNota = 13;
constexpr std::int32_t kSemTEF = -1;
constexpr std::uint8_t kSinalNeutro = 0;
constexpr std::uint8_t kSinalSaida = 2;
constexpr std::uint8_t kRastroLancamento = 2;

// For example, operation 7 gives "MRQ415/FIN7".
QString tagRastro(int operacao) {
    return QStringLiteral("MRQ415/FIN") + QString::number(operacao);
}

bool isTransferencia(int operacao) {
    return operacao == Op::Transferencia || operacao == Op::TransferenciaImobilizado;
}

// The branch's transfer box when it is open; otherwise the terminal's own open box.
QString caixaDaTransferencia(TClass_Diario& diario, int filial, TReg_SCCLCT2& lancamento) {
    TReg_SCCLCT1 transferencia;
    QString status;
    diario.Set_Caixa_Transferencia(filial, transferencia, status);
    // A failure from Set_Caixa_Transferencia is returned as is. Otherwise the box, terminal and
    // date it found are copied into the entry before the header is read.
    if (!status.isEmpty()) return status;
    lancamento.lct_caixa = transferencia.lct_caixa;
    lancamento.lct_terminal = transferencia.lct_terminal;
    lancamento.lct_data = transferencia.lct_data;
    TReg_SCCLCT1 cabecalho;
    diario.Get_Info_Caixa(lancamento, cabecalho, false, status);
    // A header that is not found (Status::kEof) is not an error here. It counts as a closed box,
    // and the terminal's own open box is searched instead.
    if (!status.isEmpty() && status != Status::kEof) return status;
    // The box counts as open only when its header was read and has no closing hour.
    const bool aberto = status.isEmpty() && cabecalho.lct_hora_f.trimmed().isEmpty();
    if (aberto) {
        // A transfer box named by prefix ("**") is the box its header matched.
        lancamento.lct_terminal = cabecalho.lct_terminal;
        return QString();
    }
    // When a box is found, Get_Caixa_Aberto fills the entry; otherwise it leaves a status.
    diario.Get_Caixa_Aberto(filial, filial, lancamento, false, false, false, status);
    return status;
}

void preencherCapa(TReg_SCCLCT2& l, std::int32_t td, std::int32_t vendedor, std::int32_t grupo,
                   std::int32_t conta, const QDateTime& data, std::int32_t nota, std::int32_t empresa,
                   std::int64_t cliente, Currency valor) {
    l.lct_td = td;
    l.lct_cod_vend = vendedor;
    l.lct_grupo = grupo;
    l.lct_conta = conta;
    l.lct_dt_lcto = data.date();
    l.lct_pedido = QString::number(nota);
    l.lct_empresa = empresa;
    l.lct_cod_cliente = cliente;
    l.lct_vlr_lctos = valor;
}

std::int32_t numero(const QString& texto) {
    return LeituraCampos::InteiroOuPadrao(texto.trimmed(), 0);
}

}  // namespace

QString Historico_CaixaDiario(int operacao, const QString& textoOperacao, const QString& nomeParte) {
    QString texto;
    switch (operacao) {
        case Op::Transferencia:
            texto = QStringLiteral("TRANSF MERC - ");
            break;
        case Op::SaidasNaoEspecificadas:
            texto = QStringLiteral("SAIDA NAO ESPEC - ");
            break;
        case Op::SaidasPerdas:
            texto = QStringLiteral("PERDAS/VCTO - ");
            break;
        case Op::SaidasFidelidade:
            texto = QStringLiteral("FIDELIDADE - ");
            break;
        case Op::TransferenciaImobilizado:
            texto = QStringLiteral("TRANSF MERC IMOB - ");
            break;
        case Op::RetornoCliente:
            texto = QStringLiteral("RETORNO CLIENTE - ");
            break;
        default:
            texto = textoOperacao;
    }
    return texto + nomeParte;
}

// Without a box the entry cannot be written: the box search says why (a terminal without an open
// box: "Caixa não aberto ao usuário/terminal ...").
QString Validar_CaixaAberto(TClass_Diario& diario, int operacao, int filial, TReg_SCCLCT2& lancamento) {
    if (isTransferencia(operacao)) return caixaDaTransferencia(diario, filial, lancamento);
    QString status;
    diario.Get_Caixa_Aberto(filial, filial, lancamento, false, false, false, status);
    return status;
}

bool Preencher_LancamentoNota(const TNotaLancada& nota, TReg_SCCLCT2& l) {
    l.lct_sinal = kSinalNeutro;
    switch (nota.Familia) {
        case 0: {
            if (!nota.CapaCompra) return false;
            const TReg_ESTLCT1c& c = *nota.CapaCompra;
            // For purchases, TD and seller are fixed to 1, the supplier goes in as the company,
            // and the customer is 0.
            preencherCapa(l, 1, 1, c.Grupo, c.Conta, c.DataLancamento, c.Nota, c.Fornecedor, 0, c.ValorNota);
            break;
        }
        case 1: {
            if (!nota.CapaVenda) return false;
            const TReg_CapaVenda& c = *nota.CapaVenda;
            // Company and customer are text fields: a blank or non-numeric value becomes 0.
            preencherCapa(l, c.TD, c.Vendedor, c.Grupo, c.Conta, c.DataEmissao, c.Nota, numero(c.Empresa),
                          LeituraCampos::Inteiro64OuPadrao(c.Cliente.trimmed(), 0), c.ValorNota);
            // A customer return pays the customer back in cash.
            if (nota.Operacao == Op::RetornoCliente) {
                l.lct_sinal = kSinalSaida;
                l.lct_mapas[0] = {kMapaDinheiro, c.ValorNota};
            }
            break;
        }
        // Any family other than 0 and 1 is read from the transfer header.
        default: {
            if (!nota.CapaTransferencia) return false;
            const TReg_ESTLCT1t& c = *nota.CapaTransferencia;
            preencherCapa(l, c.TD, c.Vendedor, c.Grupo, c.Conta, c.DataEmissao, c.Nota, numero(c.Empresa),
                          LeituraCampos::Inteiro64OuPadrao(c.Cliente.trimmed(), 0), c.ValorNota);
        }
    }
    // These fields are the same for every family and are set only after the header has filled the
    // entry.
    l.lct_complem = Historico_CaixaDiario(nota.Operacao, nota.TextoOperacao, nota.NomeParte);
    l.lct_usuario = Win1252::decode(nota.Parametros.usuario.bytes());
    l.lct_fg_recebeu = nota.Parametros.filial;
    l.lct_fg_mov = nota.Parametros.filial;
    l.lct_id_tef = kSemTEF;
    l.lct_origem_lcto = kOrigemLctoNota;
    l.lct_modalidade_pgto = kModalidadeNota;
    return true;
}

QString TLancamentoCaixaNota::Lancar_Caixa_Diario(const TNotaLancada& nota, bool& rastro) {
    return Protege_ComPrefixo(QStringLiteral("Erro em Lancar_Caixa_Diario "),
                              [&] { return lancar(nota, rastro); });
}

QString TLancamentoCaixaNota::lancar(const TNotaLancada& nota, bool& rastro) {
    TReg_SCCLCT2 lancamento;
    // A plan that does not post to the cash book gives no entry and an empty status, which the
    // caller reads as success.
    if (!nota.PlanoLancaCaixa) return QString();
    TClass_Diario diario(kCanalDiario);
    // The box is looked up before a key is generated, so a missing box stops the posting with the
    // search's own message.
    QString status = Validar_CaixaAberto(diario, nota.Operacao, nota.Parametros.filial, lancamento);
    if (!status.isEmpty()) return status;
    lancamento.lct_seq = Gera_Chave_Unica(nota.DataHoraLancamento);
    if (!Preencher_LancamentoNota(nota, lancamento))
        return QStringLiteral("Cabeçalho da nota não informado para o lançamento no caixa.");
    // The trace writes a copy with complement "0" and the note's hour, and the real entry keeps
    // its history text. rastro tells the caller that a trace was written.
    if (diario.IsDebug()) {
        rastro = true;
        TReg_SCCLCT2 copia = lancamento;
        copia.lct_complem = QStringLiteral("0");
        copia.lct_hora_lcto = nota.HoraLancamento;
        diario.DEBUG_Gravar(copia, kRastroLancamento, tagRastro(nota.Operacao), nota.Operacao, QString());
    }
    diario.Gravar_Novo(lancamento, true, false, status);
    // ultimo_ changes only after a successful save. Rastro_Final therefore traces the last saved
    // entry, or an empty record if none has been saved.
    if (status.isEmpty()) ultimo_ = lancamento;
    return status;
}

void TLancamentoCaixaNota::Rastro_Final(int operacao, int nivel) {
    TClass_Diario diario(kCanalDiario);
    if (!diario.IsDebug()) return;
    // nivel is narrowed to eight bits, so only values 0 to 255 keep their meaning.
    diario.DEBUG_Gravar(ultimo_, static_cast<std::uint8_t>(nivel), tagRastro(operacao), operacao, QString());
}

QString Validar_ContaCaixa(int operacao, int filial) {
    constexpr TOperacaoCaixa kTransferencia = 5;
    TClass_PlanoContas plano(3);
    std::int32_t grupo = 0, conta = 0;
    QString status;
    // The account is always the one for transfer operation 5 at the branch. The operacao argument
    // only decides how the box is looked up afterwards.
    plano.Get_PlanoContasByOperacao(kTransferencia, filial, grupo, conta, status);
    if (!status.isEmpty()) return status;
    TClass_Diario diario(3);
    bool caixaDiario = false, caixaGeral = false, financeiro = false;
    diario.Get_StatusConta(grupo, conta, caixaDiario, caixaGeral, financeiro, status);
    if (!status.isEmpty()) return status;
    TReg_SCCLCT2 caixa;
    // A box is required only when the account belongs to the daily cash book. The caixa record is
    // scratch space for the lookup and is discarded.
    return caixaDiario ? Validar_CaixaAberto(diario, operacao, filial, caixa) : QString();
}
