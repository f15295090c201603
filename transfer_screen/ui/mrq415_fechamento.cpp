// The posting run's own records around the note: the NSU of branches in "SC" (taken with the
// header, given back after a rollback) and the complementary-information lines a re-emission hands
// in. Each writes inside the run's transaction, so a later failure takes it back with the note.
#include <QComboBox>

#include "controls/ui/uPergProgramada.h"
#include "documents/OperacoesTela.h"
#include "documents/uClass_Compra.h"
#include "documents/uClass_Transferencia.h"
#include "framework/ParametrosHost.h"
#include "masterdata/RegistrosNota.h"
#include "platform/codec/Win1252.h"
#include "platform/host/dk_cmyf.h"
#include "transfer_screen/ReciboTela.h"
#include "transfer_screen/RegrasEntregaTela.h"
#include "transfer_screen/RegrasProcessar.h"
#include "transfer_screen/TributacaoItemTela.h"
#include "transfer_screen/ui/mrq415.h"

namespace {

bool filialSC() {
    return ParametrosHost::Texto(ParametroHost::UFFilialLogada).trimmed().toUpper() == QLatin1String("SC");
}

// The NSU row of the header just posted, by its family.
TNotaNSU notaNSU(const TDocumentoImpresso& d) {
    TNotaNSU n;
    n.Nota = d.Numero();
    n.Serie = d.Serie();
    switch (d.Familia) {
        case RegrasProcessar::Compra:
            n.Filial = d.ChaveCompra.FG;
            n.BaseOperacao = 1;
            n.TipoNota = TTiposNotaCompra::Get_NumTipo(d.ChaveCompra.Tipo);
            n.Fornecedor = d.ChaveCompra.Fornecedor;
            break;
        case RegrasProcessar::Venda:
            n.Filial = d.ChaveVenda.FG;
            n.BaseOperacao = 0;
            n.TipoNota = TTiposNotaVenda::Get_NumTipo(d.ChaveVenda.Operacao);
            break;
        default:
            n.Filial = d.ChaveTransferencia.FG;
            n.BaseOperacao = 2;
            n.TipoNota = TTiposNotaTransf::Get_NumTipo(d.ChaveTransferencia.Tipo);
            break;
    }
    return n;
}

}  // namespace

QString TFMRQ415::Lancar_NSU_NotaSaida() {
    if (!filialSC()) return QString();
    const auto& lancar = Servicos_Tela().LancarNSUNota;
    // A branch of "SC" must not post a note without its NSU.
    if (!lancar) return Mensagem_NaoDisponivel(QStringLiteral("A numeração NSU"));
    try {
        TNotaNSU nota = notaNSU(DocumentoLancado());
        nota.DataEmissao = estado_.DataHoraLancamento.date();
        nota.HoraEmissao = horaLancamento_;
        return lancar(nota);
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Lancar_NSU_NotaSaida"), e);
        return QStringLiteral("--ERRO DEFAULT");
    }
}

void TFMRQ415::Devolver_NSU() {
    const auto& devolver = Servicos_Tela().DevolverNSU;
    if (!filialSC() || !devolver) return;
    const QString st = devolver(parametros_.filial, modo_.isNotModo_PrintNFRetornoCliente());
    if (!st.isEmpty()) AddLogFile(QStringLiteral("Processar - NSU: ") + st, objectName(), QString());
}

QString TFMRQ415::Lancar_TRNINF1_ByStringList(const QStringList& linhas) {
    try {
        const TReg_ChaveTransf& capa = DocumentoLancado().ChaveTransferencia;
        for (const QString& linha : linhas) {
            TReg_TRNINF1 info;
            info.FG = capa.FG;
            info.Tipo = capa.Tipo;
            info.Nota = capa.Nota;
            info.Serie = capa.Serie;
            info.Operacao = static_cast<std::uint8_t>(linha.left(3).trimmed().toInt());
            info.Info = linha.mid(3, 250).trimmed();
            QString status;
            transferencia_->Lancar_Info_TRNINF1(info, status);
            if (!status.isEmpty()) return status;
        }
        return QString();
    } catch (const std::exception& e) {
        Mostra_Erro(objectName(), QString::fromUtf8(e.what()), QStringLiteral("Lancar_TRNINF1_ByStringList"),
                    e);
        return QStringLiteral("--ERRO DEFAULT");
    }
}

// Line 020 of a re-emission: kind 000 is posted with the note, kind 001 also says it goes by
// carrier; other kinds are not this screen's.
void TFMRQ415::Aplicar_InfoReemissao(const QString& valor) {
    const int tipo = valor.left(3).trimmed().toInt();
    if (tipo == 1) Show_BoxEntrega(RegrasEntregaTela::Transportadora);
    if (tipo == 0 || tipo == 1) infoReemissao_ << valor;
}

void TFMRQ415::Espelho_EntradaDestino(const TReg_ChaveCompra& entrada) {
    AddLogFile(QStringLiteral("Processar - Espelho transferencia"), objectName(), QString());
    if (Pergunta_Programada(QStringLiteral("Emitir espelho da Entrada por transferência?"),
                            QStringLiteral("Espelho de nota"), false, 7) != 'S')
        return;
    AddLogFile(QStringLiteral("Processar - Espelho chamar mrq450"), objectName(), QString());
    TReg_ParametrosModulo p = parametros_;
    p.modo.set(Win1252::encode(TClass_Compra::Get_ChaveNota(entrada, true)));
    p.argumento.set(QByteArrayLiteral("MRQ410"));
    Abrir_ModuloIrmao(QStringLiteral("mrq450p"), p);
}

QString TFMRQ415::Lancar_VinculosLctos() {
    try {
        const TNotaNSU nota = notaNSU(DocumentoLancado());
        TEntradaVinculos e;
        e.Operacao = estado_.Operacao();
        e.FG = nota.Filial;
        e.Nota = nota.Nota;
        e.Tipo = nota.TipoNota;
        e.Serie = nota.Serie;
        e.Digitados = vinculosDigitados_;
        e.ModoPrintRetorno = modo_.isModo_PrintNFRetornoCliente();
        e.ModoMRQ600 = modo_.isModo_PrintNFRetornoClienteMRQ600();
        e.RetornoPorVenda = tributacaoItem_->Contexto.RetornoPorVenda;
        TReg_CapaVenda vendaRetornada;
        if (e.Operacao == OperacoesTela::RetornoCliente && Ler_VendaRetornada(vendaRetornada).isEmpty())
            e.VendaRetornada = &vendaRetornada;
        e.ModeloPorTipo = Servicos_Tela().ModeloNFPorTipo;
        std::vector<TVinculoGravar> vinculos;
        QString status = VinculosNotaTela::Montar(e, vinculos);
        if (!status.isEmpty()) return status;
        const TServicosTela& servicos = Servicos_Tela();
        if (!vinculos.empty() && !servicos.LancarVinculo)
            return Mensagem_NaoDisponivel(QStringLiteral("O vínculo entre notas fiscais"));
        for (const TVinculoGravar& v : vinculos) {
            status = servicos.LancarVinculo(v.Vinculo, v.ProximaSequencia);
            if (!status.isEmpty()) return status;
        }
        const TVinculosDigitados& d = vinculosDigitados_;
        if (e.Operacao != 5 || (d.ChavesFaturamento.isEmpty() && d.ChavesFaturamentoVinculo.isEmpty()))
            return QString();
        if (!servicos.LancarChavesFaturamento)
            return Mensagem_NaoDisponivel(QStringLiteral("O fechamento do convênio na nota"));
        return servicos.LancarChavesFaturamento(d.ChavesFaturamento, d.ChavesFaturamentoVinculo, e.FG, e.Nota,
                                                e.Tipo, e.Serie);
    } catch (const std::exception& ex) {
        Mostra_Erro(objectName(), QString::fromUtf8(ex.what()), QStringLiteral("Lancar_VinculosLctos"), ex);
        return QStringLiteral("Processo completamente abortado");
    }
}
