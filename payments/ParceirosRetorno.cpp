#include "payments/ParceirosRetorno.h"

#include <QSet>

#include "customers/uClass_Convenio.h"
#include "framework/UtilDLL_Mensagem.h"
#include "payments/uClass_Consignet.h"

namespace ParceirosRetorno {

namespace {

// The screen's caller code of the loyalty library.
constexpr std::uint8_t kChamadorTela = 7;
constexpr int kTamanhoInfoConsignet = 255;

class TEstornoMarka : public TObjetoTela {
public:
    explicit TEstornoMarka(TReg_VDAFDL linha) : linha_(std::move(linha)) {}
    const TReg_VDAFDL& Linha() const { return linha_; }

private:
    TReg_VDAFDL linha_;
};

class TConsignetTela : public TObjetoTela {
public:
    TClass_Consignet objeto{1};
    // Sales whose cancellation Consignet accepted: a run that stops after it must not send it
    // again when the user retries (the partner would refuse, and the return could never post).
    QSet<QString> canceladas;
};

QString chaveTexto(const TReg_ChaveNotaVenda& c) {
    return QStringLiteral("%1|%2|%3|%4").arg(c.FG).arg(static_cast<int>(c.Operacao)).arg(c.Nota).arg(c.Serie);
}

TConsignetTela& consignet(std::unique_ptr<TObjetoTela>& objeto) {
    if (!objeto) objeto = std::make_unique<TConsignetTela>();
    return static_cast<TConsignetTela&>(*objeto);
}

// The item record of one returned item: its value takes the credited share, the redeemed share
// goes apart (model 0 only).
QString enviarItem(TClass_Fide_Marka& marka, const TRetornoParceirosTela& r, const TReg_VDAFDL& venda,
                   const TItemRetornoParceiro& item) {
    TReg_AddItem registro;
    Init_Reg_AddItem(registro);
    Currency credito, resgate;
    const bool modelo0 = marka.Get_Modelo() == 0;
    if (modelo0) {
        QString status;
        marka.Get_Pontos_Produto_Estorno(Chave_Venda(r), item.SeqVenda, status, credito, resgate,
                                         item.Quantidade, venda.IdVenda);
    }
    Set_TextoParceiro(registro.Textos[0], venda.IdVenda + item.Codigo.rightJustified(6, u'0').left(6));
    Set_TextoParceiro(registro.Textos[1], item.Descricao);
    Set_TextoParceiro(registro.Textos[2], item.Codigo);
    Set_TextoParceiro(registro.Textos[11], QString::number(item.Quantidade));
    const Currency valor = item.ValorUnitario * item.Quantidade - item.Desconto + credito;
    Set_TextoParceiro(registro.Textos[12], valor.toString(2));
    if (modelo0) Set_TextoParceiro(registro.Textos[13], resgate.toString(2));
    QString resposta;
    marka.AddItem(registro, resposta);
    return resposta;
}

// The programme's answer to the reversal: the log row's programme status, or the status that
// stops the return.
QString responderEstorno(TClass_Fide_Marka& marka, std::uint8_t& statusMarka) {
    TReg_EstornaVenda resposta{};
    QString status;
    marka.EstornaVenda(resposta, status);
    if (status.isEmpty()) {
        statusMarka = 1;
        return QString();
    }
    if (status == Marka::kRetornarAplicacao) {
        if (Pergunta(
                QStringLiteral("Não foi possível cancelar a transação na Marka Fidelidade. Deseja continuar "
                               "mesmo assim?"),
                QStringLiteral("Marka Fidelidade"), false) != 'S')
            return Status::kNoMsg;
        statusMarka = 2;
        return QString();
    }
    return status == Marka::kProsseguir ? QString() : status;
}

}  // namespace

TReg_ChaveNotaVenda Chave_Venda(const TRetornoParceirosTela& r) {
    return {r.FilialVenda, static_cast<TOperacaoVenda>(r.OperacaoVenda), r.NotaVenda, r.SerieVenda};
}

TReg_ChaveNotaVenda Chave_Retorno(const TRetornoParceirosTela& r) {
    return {r.FilialRetorno, static_cast<TOperacaoVenda>(r.OperacaoRetorno), r.NotaRetorno, r.SerieRetorno};
}

QString Marka_EstornarVenda(const TRetornoParceirosTela& r, std::unique_ptr<TObjetoTela>& estorno) {
    TClass_Fide_Marka marka(1, kChamadorTela);
    if (!marka.isCriado()) return QString();
    QString status;
    marka.Consulta_VDAFDL(Chave_Venda(r), status);
    if (status == Status::kEof) return QString();
    if (!status.isEmpty()) return QStringLiteral("Erro carregando registro vdafdl: ") + status;
    TReg_VDAFDL venda;
    marka.Get_Reg_VDAFDL(venda);
    TReg_NovaCapa capa;
    Init_Reg_NovaCapa(capa);
    Set_TextoParceiro(capa.Textos[0], QStringLiteral("estorno"));
    Set_TextoParceiro(capa.Textos[1], venda.IdVenda);
    marka.NovaCapa(capa, status);
    if (!status.isEmpty()) return status;
    for (const TItemRetornoParceiro& item : r.Itens) {
        status = enviarItem(marka, r, venda, item);
        if (!status.isEmpty()) return status;
    }
    std::uint8_t statusMarka = 0;
    if (venda.StatusMarka == 1) {
        status = responderEstorno(marka, statusMarka);
        if (!status.isEmpty()) return status;
    }
    TReg_VDAFDL linha;
    linha.IdVenda = venda.IdVenda;
    linha.Operacao = 1;
    linha.Cartao = venda.Cartao;
    linha.Chave = Chave_Retorno(r);
    linha.Data = r.Data;
    linha.Hora = r.Hora;
    linha.StatusSistema = 0;
    linha.StatusMarka = statusMarka;
    linha.Terminal = marka.isNSUFree();
    marka.Gravar_VDAFDL(linha, status);
    if (!status.isEmpty()) return status;
    estorno = std::make_unique<TEstornoMarka>(linha);
    return QString();
}

const TReg_VDAFDL* Linha_Estorno(const TObjetoTela& estorno) {
    const auto* e = dynamic_cast<const TEstornoMarka*>(&estorno);
    return e ? &e->Linha() : nullptr;
}

QString Marka_ConfirmarEstorno(const TObjetoTela& estorno) {
    const TReg_VDAFDL* linha = Linha_Estorno(estorno);
    if (!linha) return QString();
    TClass_Fide_Marka marka(1, kChamadorTela);
    QString status;
    marka.Atualizar_VDAFDL_StatusSistema(*linha, 1, status);
    return status;
}

// The sale is read before the library is loaded: a terminal without the service is not told that
// its library is missing on every return of a sale that never used it.
bool Consignet_InfoVenda(std::unique_ptr<TObjetoTela>&, const TRetornoParceirosTela& venda, QString& info) {
    return TClass_Consignet::Consulta_InfoVenda(1, Chave_Venda(venda), kTamanhoInfoConsignet, info);
}

QString Consignet_CancelarVenda(std::unique_ptr<TObjetoTela>& objeto, const TRetornoParceirosTela& venda,
                                const QString& convenio) {
    QString info;
    if (!Consignet_InfoVenda(objeto, venda, info)) return QString();
    TConsignetTela& tela = consignet(objeto);
    const QString chave = chaveTexto(Chave_Venda(venda));
    if (tela.canceladas.contains(chave)) return QString();
    TClass_Convenio leitura(3);
    QString status;
    leitura.Consultar(convenio, false, false, status);
    TReg_RequisicaoConsignet requisicao{};
    Set_TextoParceiro(requisicao.Textos[9], leitura.Get_Registro().emp_cod_integracao);
    Set_TextoParceiro(requisicao.InfoVenda, info);
    TReg_RetornoConsignet retorno{};
    status = Status::kErroDefault;
    tela.objeto.ExecutarOperacao(Consignet::kCancelamento, requisicao, retorno, status);
    if (status.isEmpty()) tela.canceladas.insert(chave);
    return status;
}

}  // namespace ParceirosRetorno
