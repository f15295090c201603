#include "products/uClass_Patrimonio.h"

#include "framework/DateUtil.h"
#include "framework/LeituraCampos.h"
#include "framework/MapaLinha.h"
#include "framework/ParametrosHost.h"
#include "framework/UtilDLL.h"
#include "masterdata/RegistrosNota.h"
#include "masterdata/uClass_NSUKV7.h"
#include "platform/host/dk_cmyf.h"

namespace {

using namespace LeituraCampos;

void enviaCodigo(int canal, const QString& sql, const QString& codigo) {
    Envia_SQL(sql);
    MapaLinha::Valores(canal).add(SQL_INTEIRO, QString::number(InteiroEstrito(codigo)));
}

QDate dataEstrita(int canal, const QString& coluna) {
    const QString texto = Texto(canal, coluna);
    const QDate data = DateUtil::dataDeTexto(texto);
    if (!data.isValid()) throw Exception(QStringLiteral("'%1' não é uma data válida").arg(texto));
    return data;
}

}  // namespace

void Init_Reg_PATVEIC(TReg_PATVEIC& r) {
    r = TReg_PATVEIC();
}

void Init_Reg_PATMOV(TReg_PATMOV& r) {
    r = TReg_PATMOV();
}

void Init_Reg_PATCAD(TReg_PATCAD& r) {
    r = TReg_PATCAD();
}

TClass_Patrimonio::TClass_Patrimonio(int canal) : TClass_Base(canal, QStringLiteral("TClass_Patrimonio")) {}

void TClass_Patrimonio::Consultar_PATCAD(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PATCAD"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        enviaCodigo(c, QStringLiteral("select * from patcad where cad_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_PATCAD r;
        r.Codigo = InteiroEstrito(Texto(c, "cad_codigo"));
        r.DescricaoDetalhada = Texto(c, "cad_descricao_detalhada");
        r.CodLocalizacao = InteiroEstrito(Texto(c, "cad_cod_localizacao"));
        r.Filial = InteiroEstrito(Texto(c, "cad_filial"));
        r.CodForn = InteiroEstrito(Texto(c, "cad_cod_forn"));
        r.NumeroSerie = Texto(c, "cad_numero_serie");
        r.TipoBem = InteiroEstrito(Texto(c, "cad_tipo_bem"));
        r.DataAquisicao = DateUtil::dataDeTexto(Texto(c, "cad_dt_aquisicao"));
        r.NotaAquisicao = InteiroOuPadrao(Texto(c, "cad_nf_aquisicao_nota"), 0);
        r.SerieAquisicao = Texto(c, "cad_nf_aquisicao_serie");
        r.ValorAquisicao = Currency::fromDbText(Texto(c, "cad_vlr_aquisicao"));
        r.Identificacao = Texto(c, "cad_identificacao");
        r.CreditoICMS = Currency::fromDbText(Texto(c, "cad_vlr_credito_icms"));
        r.CreditoCOFINS = Currency::fromDbText(Texto(c, "cad_vlr_credito_cofins"));
        r.CreditoPIS = Currency::fromDbText(Texto(c, "cad_vlr_credito_pis"));
        r.NotaLancada = Flag(c, "cad_nota_lancada");
        r.BaixaRealizada = Flag(c, "cad_baixa_realizada");
        r.ForaEstabelecimento = Flag(c, "cad_fora_estabelecimento");
        r.Classificacao = InteiroOuPadrao(Texto(c, "cad_classificacao"), 0);
        r.VidaUtil = InteiroOuPadrao(Texto(c, "cad_vida_util"), 0);
        r.FuncaoBem = Texto(c, "cad_funcao_bem");
        registro_ = r;

        registro_.JaLancado = isPatrimonioAlreadyLancado(codigo);
        registro_.TemEstoque = hasQtdeLancada(codigo);

        QString parte;
        Consultar_PATVEIC(codigo, parte);
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        CarregaLista_PATCOMP(codigo, parte);
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        Consultar_PATMOV(codigo, parte);
        if (!parte.isEmpty() && parte != Status::kEof) {
            status = parte;
            return;
        }
        status.clear();
    });
}

void TClass_Patrimonio::CarregaLista_PATCOMP(const QString& codigo, QString& status) {
    Protege(QStringLiteral("CarregaLista_PATCOMP"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        registro_.Componentes.clear();
        enviaCodigo(c, QStringLiteral("select * from patcomp where comp_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        registro_.Componentes.reserve(Get_LastColunas_Selecionadas(c));
        while (!Exec_SQL(c, EXEC_EOF)) {
            TReg_PATCOMP comp;
            comp.Codigo = InteiroEstrito(Texto(c, "comp_codigo"));
            comp.Seq = InteiroEstrito(Texto(c, "comp_seq"));
            comp.Descricao = Texto(c, "comp_descricao");
            comp.NumeroSerie = Texto(c, "comp_numero_serie");
            registro_.Componentes.append(comp);
            Exec_SQL(c, EXEC_PROXIMO);
        }
        status.clear();
    });
}

void TClass_Patrimonio::Consultar_PATVEIC(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PATVEIC"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        Init_Reg_PATVEIC(registro_.Veiculo);
        enviaCodigo(c, QStringLiteral("select * from patveic where veic_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_PATVEIC& v = registro_.Veiculo;
        v.Codigo = InteiroEstrito(Texto(c, "veic_codigo"));
        v.Tipo = InteiroEstrito(Texto(c, "veic_tipo"));
        v.Placa = Texto(c, "veic_placa");
        v.Chassi = Texto(c, "veic_chassi");
        v.Modelo = Texto(c, "veic_modelo");
        v.Marca = Texto(c, "veic_marca");
        bool ok = false;
        v.Renavam = Texto(c, "veic_renavan").trimmed().toLongLong(&ok);
        if (!ok)
            throw Exception(
                QStringLiteral("'%1' não é um valor inteiro válido").arg(Texto(c, "veic_renavan")));
        v.AnoFabricacao = InteiroEstrito(Texto(c, "veic_ano_fabricacao"));
        v.AnoModelo = InteiroEstrito(Texto(c, "veic_ano_modelo"));
        v.TipoCombustivel = InteiroEstrito(Texto(c, "veic_tipo_combustivel"));
        status.clear();
    });
}

void TClass_Patrimonio::Consultar_PATMOV(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Consultar_PATMOV"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        Init_Reg_PATMOV(registro_.Movimento);
        enviaCodigo(c, QStringLiteral("select * from patmov where mov_codigo = :codigo"), codigo);
        Exec_SQL(c, EXEC_ABRIR);
        if (Exec_SQL(c, EXEC_EOF)) {
            status = Status::kEof;
            return;
        }
        TReg_PATMOV& m = registro_.Movimento;
        m.Codigo = InteiroEstrito(Texto(c, "mov_codigo"));
        m.TipoMov = InteiroEstrito(Texto(c, "mov_tipo_mov"));
        m.Destinatario = Texto(c, "mov_destinatario");
        m.Nota = InteiroEstrito(Texto(c, "mov_nota"));
        m.Serie = Texto(c, "mov_serie");
        m.Data = dataEstrita(c, "mov_data");
        m.Motivo = Texto(c, "mov_motivo");
        m.Valor = Currency::fromDbText(Texto(c, "mov_valor"));
        status.clear();
    });
}

bool TClass_Patrimonio::AchouNotaValida(const QString& codigo, bool testaEstoque) {
    const int c = Canal();
    Exec_SQL(c, EXEC_ABRIR);
    while (!Exec_SQL(c, EXEC_EOF)) {
        if (Texto(c, "lct_cancelada") == QLatin1String("0")) {
            if (!testaEstoque) return true;
            const int aux = Get_TabelaAux();
            enviaCodigo(aux,
                        QStringLiteral("select cad_qtde_estoque from estcad1 where cad_codigo = :codigo"),
                        codigo);
            Exec_SQL(aux, EXEC_ABRIR);
            while (!Exec_SQL(aux, EXEC_EOF)) {
                if (InteiroOuPadrao(Texto(aux, "cad_qtde_estoque"), 0) > 0) return true;
                Exec_SQL(aux, EXEC_PROXIMO);
            }
        }
        Exec_SQL(c, EXEC_PROXIMO);
    }
    return false;
}

bool TClass_Patrimonio::isPatrimonioAlreadyLancado(const QString& codigo) {
    return Protege(QStringLiteral("isPatrimonioAlreadyLancado"), [&] {
        const int c = Canal();
        enviaCodigo(c,
                    QStringLiteral(
                        "select 1c.lct_cancelada from estlct1c 1c"
                        " inner join estlct2c 2c using (lct_fg, lct_tipo, lct_nota, lct_serie, lct_cod_forn)"
                        " where 2c.lct_codigo = :codigo"),
                    codigo);
        if (AchouNotaValida(codigo, true)) return true;

        const QString retornos =
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteM1)) + "," +
            QString::number(TTiposNotaVenda::Get_NumTipo(TOperacaoVenda::RetornoClienteNFe));
        enviaCodigo(c,
                    QStringLiteral("select 1v.lct_cancelada from estlct1v 1v"
                                   " inner join estlct2v 2v using (lct_fg, lct_tipo, lct_nota, lct_serie)"
                                   " where 1v.lct_tipo in (") +
                        retornos + QStringLiteral(") and 2v.lct_codigo = :lct_codigo"),
                    codigo);
        if (AchouNotaValida(codigo, true)) return true;

        const QString transferencias =
            QString::number(TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaMod01)) + "," +
            QString::number(TTiposNotaTransf::Get_NumTipo(TipoOperacaoTransf::TransferenciaNFe));
        enviaCodigo(c,
                    QStringLiteral("select 1t.lct_cancelada from estlct1t 1t"
                                   " inner join estlct2t 2t using (lct_fg, lct_tipo, lct_nota, lct_serie)"
                                   " where 1t.lct_tipo in (") +
                        transferencias + QStringLiteral(") and 2t.lct_codigo = :codigo"),
                    codigo);
        return AchouNotaValida(codigo, false);
    });
}

bool TClass_Patrimonio::hasQtdeLancada(const QString& codigo) {
    return Protege(QStringLiteral("hasQtdeLancada"), [&] {
        const int c = Canal();
        enviaCodigo(c, QStringLiteral("select cad_qtde_estoque from estcad1 where cad_codigo = :codigo"),
                    codigo);
        Exec_SQL(c, EXEC_ABRIR);
        while (!Exec_SQL(c, EXEC_EOF)) {
            if (InteiroOuPadrao(Texto(c, "cad_qtde_estoque"), 0) > 0) return true;
            Exec_SQL(c, EXEC_PROXIMO);
        }
        return false;
    });
}

void TClass_Patrimonio::SetItemForaEstabalecimento(std::int32_t codigo, bool fora, QString& status) {
    Protege(QStringLiteral("SetItemForaEstabalecimento"), [&] {
        status = Status::kErroDefault;
        MapaLinha::Linha(QStringLiteral("patcad"))
            .inteiro("cad_codigo", "", codigo)
            .chave()
            .inteiro("cad_fora_estabelecimento", "fora_estabelecimento", BoolToStr01(fora))
            .atualiza(Canal());
        status.clear();
    });
}

void TClass_Patrimonio::CanUseImobilizado(QString& status) {
    status = ParametrosHost::Texto(ParametroHost::AcessoImobilizado) == QLatin1String("0")
                 ? QStringLiteral("Usuário sem acesso a manipular imobilizado.")
                 : QString();
}

void TClass_Patrimonio::Pendencia(const QString& codigo, QString& status) {
    TClass_NSU_KV7 kv7(3);
    QString s;
    kv7.AddPendence(20, {QStringLiteral("cad_codigo=") + codigo}, s);
    status = s.isEmpty() ? QString() : QStringLiteral("Erro ao gerar pendência para KV7: ") + s;
}

void TClass_Patrimonio::Gravar_PATMOV(const TReg_PATMOV& m, QString& status) {
    Protege(QStringLiteral("Gravar_PATMOV"), [&] {
        status = Status::kErroDefault;
        const int c = Canal();
        MapaLinha::Linha(QStringLiteral("patmov"))
            .inteiro("mov_codigo", "", m.Codigo)
            .inteiro("mov_tipo_mov", "", m.TipoMov)
            .texto("mov_destinatario", "", m.Destinatario)
            .inteiro("mov_nota", "", m.Nota)
            .texto("mov_serie", "", m.Serie)
            .data("mov_data", "", m.Data)
            .texto("mov_motivo", "", m.Motivo)
            .decimal("mov_valor", "", m.Valor, 4)
            .insere(c);
        Pendencia(QString::number(m.Codigo), status);
    });
}

void TClass_Patrimonio::Excluir_PATMOV(const QString& codigo, QString& status) {
    Protege(QStringLiteral("Excluir_PATMOV"), [&] {
        status = Status::kErroDefault;
        enviaCodigo(Canal(), QStringLiteral("delete from patmov where mov_codigo = :mov_codigo"), codigo);
        Exec_SQL(Canal(), EXEC_EXECUTAR);
        Pendencia(codigo, status);
    });
}

void TClass_Patrimonio::Transferir_Patrimonio(const QString& codigo, const QString& filial, QString& status) {
    Protege(QStringLiteral("Transferir_Patrimonio"), [&] {
        if (codigo.trimmed().isEmpty()) return;
        status = Status::kErroDefault;
        const std::int32_t novaFilial = InteiroEstrito(filial);
        MapaLinha::Linha(QStringLiteral("patcad"))
            .inteiro("cad_codigo", "codigo", InteiroEstrito(codigo))
            .chave()
            .inteiro("cad_filial", "", novaFilial)
            .atualiza(Canal());
        Pendencia(codigo, status);
    });
}
