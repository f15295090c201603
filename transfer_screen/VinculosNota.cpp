#include "transfer_screen/VinculosNota.h"

#include "documents/OperacoesNota.h"
#include "documents/uClass_Venda.h"
#include "framework/Class_BinTree.h"
#include "framework/DateUtil.h"
#include "framework/ParametrosHost.h"
#include "platform/host/Exception.h"
#include "transfer_screen/OrigemVendaEletronica.h"
#include "transfer_screen/ServicosLancamento.h"

namespace VinculosNota {

namespace {

// The note just posted as the owner of a link.
TReg_VinculoLcto daNota(const TEntradaVinculos& e, const TReg_VinculoLcto& vinculada, int baseOperacao,
                        int tipoVinculo, int sequencia) {
    TReg_VinculoLcto v = vinculada;
    v.FG = e.FG;
    v.Nota = e.Nota;
    v.Tipo = e.Tipo;
    v.Fornecedor = 0;
    v.Serie = e.Serie;
    v.BaseOperacao = static_cast<std::uint8_t>(baseOperacao);
    v.TipoVinculo = static_cast<std::uint8_t>(tipoVinculo);
    v.SeqVinculo = sequencia;
    return v;
}

int inteiro(const QString& texto) {
    return texto.trimmed().toInt();
}

void convenio(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    TClass_BinTree& t = *e.Digitados.NotasOrigem;
    for (int i = 0; i < t.Count(); ++i) {
        const TRegistroTree_Items& item = t.Get_Item(i);
        const auto campo = [&](const char* nome) {
            return t.Get_ValorCampo_ByReg(QString::fromUtf8(nome), item);
        };
        TReg_VinculoLcto o;
        o.VincFG = inteiro(campo("FG origem Nota"));
        o.VincNota = inteiro(campo("Numero da Nota"));
        o.VincTipo = inteiro(campo("Tipo da Nota"));
        o.VincSerie = campo("Serie da Nota").trimmed();
        o.VincBaseOperacao = 0;
        o.VincDataEmissao = DateUtil::dataHoraDeTexto(campo("Data de Emissao").trimmed());
        o.COO = inteiro(campo("COO da Nota"));
        o.SerieECF = campo("Serie da ECF").trimmed();
        o.VincIdModelo = 4;
        o.EmissaoPropria = true;
        o.Operacao = true;
        vinculos.push_back({daNota(e, o, 0, kConvenio, 0), true});
    }
}

void retornoSemVenda(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    if (!e.Digitados.VariasReferencias) {
        if (e.Digitados.Origem.VincFG <= 0 || e.Digitados.Origem.VincNota <= 0) return;
        TReg_VinculoLcto v = daNota(e, e.Digitados.Origem, 0, kRetorno, 1);
        v.VincBaseOperacao = 0;
        v.Operacao = true;
        vinculos.push_back({v, false});
        return;
    }
    int i = 0;
    for (const TReg_VinculoLcto& r : e.Digitados.Referenciados) {
        TReg_VinculoLcto v = daNota(e, r, 0, kRetorno, ++i);
        v.VincBaseOperacao = 0;
        v.Operacao = true;
        vinculos.push_back({v, true});
    }
}

// The access key the link to an electronic sale carries: the one read when the sale was chosen;
// a return handed in by another module (or a key not kept) reads the sale's record again, so that
// no return of an electronic sale is linked without its key.
QString chaveOrigem(const TEntradaVinculos& e, const TReg_CapaVenda& venda, QString& chave) {
    chave = e.Digitados.ChaveAcessoOrigem;
    if (!OrigemVendaEletronica::isVendaEletronica(static_cast<int>(venda.Operacao))) return QString();
    if (e.RetornoPorVenda && !chave.isEmpty()) return QString();
    if (e.LerChaveOrigem) return e.LerChaveOrigem(venda, chave);
    return OrigemVendaEletronica::Ler_ChaveAcesso(venda, ParametrosHost::FilialLogada(), chave);
}

// The return to the sale it takes back: the model of the sale's document type, then one link; in
// a return print mode its sequence is 0.
QString retornoPorVenda(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    if (!e.VendaRetornada) return QStringLiteral("Erro consultando nota fiscal de venda: <.EOF.>");
    const TReg_CapaVenda& venda = *e.VendaRetornada;
    int idModelo = 0;
    QString nomeTipo;
    QString status = e.ModeloPorTipo ? e.ModeloPorTipo(TipoDocumento_Venda(static_cast<int>(venda.Operacao)),
                                                       idModelo, nomeTipo)
                                     : Mensagem_NaoDisponivel(QStringLiteral("O modelo da nota de venda"));
    if (status == QLatin1String("<.EOF.>"))
        status = QStringLiteral("Modelo para nota tipo \"") + nomeTipo + QLatin1Char('"');
    if (!status.isEmpty())
        return QStringLiteral("Erro consultando modelo de nota fiscal de venda: ") + status;
    QString chave;
    status = chaveOrigem(e, venda, chave);
    if (!status.isEmpty()) return status;
    TReg_VinculoLcto o;
    o.VincFG = venda.FG;
    o.VincNota = venda.Nota;
    o.VincTipo = TClass_Venda::Get_NumTipo(venda.Operacao);
    o.VincSerie = venda.Serie;
    o.VincBaseOperacao = 0;
    o.VincDataEmissao = venda.DataEmissao;
    o.VincIdModelo = idModelo;
    o.SerieECF = venda.SerieECF;
    o.COO = venda.COO;
    o.EmissaoPropria = true;
    o.Operacao = true;
    o.VincChaveNFe = chave;
    vinculos.push_back({daNota(e, o, 0, kRetorno, e.RetornoPorVenda ? 1 : 0), false});
    return QString();
}

}  // namespace

int TipoDocumento_Venda(int operacaoVenda) {
    switch (static_cast<TOperacaoVenda>(operacaoVenda)) {
        case TOperacaoVenda::VendaFormularioM1:
            return 0;
        case TOperacaoVenda::VendaConsumidorMod02:
            return 1;
        default:
            return 2;
    }
}

TItemReferencia Procurar_ItemReferencia(const QList<int>& cfops, const std::function<bool(int)>& devolucao,
                                        bool retornoAvulso) {
    TItemReferencia r;
    for (int cfop : cfops) {
        if (devolucao(cfop)) {
            r.Contou = true;
            return r;
        }
        if (retornoAvulso && cfop == 1949) {
            r.Contou = r.VariasReferencias = true;
            return r;
        }
    }
    return r;
}

TInicioReferencia Inicio_Referencia(bool variasReferencias, bool contou, bool retornoSemVenda) {
    if (variasReferencias) return TInicioReferencia::Perguntar;
    if (contou) return TInicioReferencia::Dialogo;
    return retornoSemVenda ? TInicioReferencia::Nenhuma : TInicioReferencia::Perguntar;
}

TReg_VinculoLcto Origem_DoDialogo(const TReg_DesdobraAux& saida, int filialLogada, int tipoModelo,
                                  int idModelo) {
    bool ok = false;
    const int nota = saida.Texto.trimmed().toInt(&ok);
    if (!ok) throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(saida.Texto));
    const QDate emissao = DateUtil::dataDeTexto(saida.Campos[3]);
    if (!emissao.isValid()) throw Exception(QStringLiteral("'%1' is not a valid date").arg(saida.Campos[3]));
    TReg_VinculoLcto o;
    o.TipoVinculo = kReferenciado;
    o.VincFG = filialLogada;
    o.VincNota = nota;
    o.VincTipo = tipoModelo == 2   ? TClass_Venda::Get_NumTipo(TOperacaoVenda::CupomFiscal)
                 : tipoModelo == 9 ? TClass_Venda::Get_NumTipo(TOperacaoVenda::SAT)
                                   : 0;
    o.VincFornecedor = inteiro(saida.Campos[2]);
    o.VincSerie = saida.Campos[0];
    o.VincBaseOperacao = 1;
    o.VincDataEmissao = QDateTime(emissao, QTime(0, 0));
    o.VincIdModelo = idModelo;
    o.EmissaoPropria = o.VincFornecedor == 0;
    o.Operacao = false;
    o.VincChaveNFe = saida.Campos[4];
    o.SerieECF = saida.Campos[5];
    o.COO = inteiro(saida.Campos[6]);
    return o;
}

QString Montar(const TEntradaVinculos& e, std::vector<TVinculoGravar>& vinculos) {
    vinculos.clear();
    switch (e.Operacao) {
        case OperacoesNota::SaidasNaoEspecificadas:
            if (e.Digitados.Origem.VincNota > 0)
                vinculos.push_back({daNota(e, e.Digitados.Origem, 2, kReferenciado, 0), false});
            return QString();
        case OperacoesNota::NotaConvenio:
            if (e.Digitados.NotasOrigem) convenio(e, vinculos);
            return QString();
        case OperacoesNota::RetornoCliente:
            if ((e.RetornoPorVenda || e.ModoPrintRetorno) && !e.ModoMRQ600)
                return retornoPorVenda(e, vinculos);
            retornoSemVenda(e, vinculos);
            return QString();
        default:
            return QString();
    }
}

}  // namespace VinculosNota
