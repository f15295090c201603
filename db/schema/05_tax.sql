-- Tax rules, tax calculation and invoice tax records: the per-item tax entries.
--
-- One row per item and kind of tax. The key of every table is the item key (branch, note family,
-- type, number, series, sequence, participant); the writers upsert on it. Numeric columns that the
-- readers convert strictly are NOT NULL with a default of 0.

-- CFOP and situation codes of an item (CST or CSOSN as its number: 0 for "00").
create table lctcfop (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_cfop_lcto smallint not null default 0,
  lct_origem_mercadoria smallint not null default 0,
  lct_cst_csosn smallint not null default 0,
  lct_cst_pis smallint not null default 0,
  lct_cst_cofins smallint not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- PIS and COFINS of an item; the legal-basis code lives in vdainf2, cprinf2 or trninf2.
create table lctpc (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base_pis decimal(15,4) not null default 0,
  lct_perc_pis decimal(15,4) not null default 0,
  lct_valor_pis decimal(15,4) not null default 0,
  lct_base_cofins decimal(15,4) not null default 0,
  lct_perc_cofins decimal(15,4) not null default 0,
  lct_valor_cofins decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS of an item.
create table lcticms (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms tinyint unsigned not null default 1,
  lct_modalidade_bc tinyint unsigned not null default 0,
  lct_perc_reducao_bc decimal(15,4) not null default 0,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc decimal(15,4) not null default 0,
  lct_valor_operacao decimal(15,4) not null default 0,
  lct_perc_diferimento decimal(15,4) not null default 0,
  lct_valor_diferido decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- Poverty fund (FCP) of an item.
create table lctfcp (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc_fcp decimal(15,4) not null default 0,
  lct_valor_fcp decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST of an item.
create table lcticmsst (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms_st tinyint unsigned not null default 0,
  lct_modalidade_bc_st tinyint unsigned not null default 0,
  lct_mva_st decimal(15,4) not null default 0,
  lct_pmc_st decimal(15,4) not null default 0,
  lct_perc_reducao_bc decimal(15,4) not null default 0,
  lct_base_icms_st decimal(15,4) not null default 0,
  lct_perc_icms_st decimal(15,4) not null default 0,
  lct_valor_icms_st decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP on the ICMS-ST of an item.
create table lctfcpst (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st decimal(15,4) not null default 0,
  lct_perc_fcp_st decimal(15,4) not null default 0,
  lct_valor_fcp_st decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST withheld earlier in the chain.
create table lcticmsstret (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st_ret decimal(15,4) not null default 0,
  lct_perc_icms_st_ret decimal(15,4) not null default 0,
  lct_valor_icms_st_ret decimal(15,4) not null default 0,
  lct_valor_icms_substituto decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP-ST withheld earlier in the chain.
create table lctfcpstret (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_bc_st_ret decimal(15,4) not null default 0,
  lct_perc_fcp_st_ret decimal(15,4) not null default 0,
  lct_valor_fcp_st_ret decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS relief.
create table lctdesoneracao (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_desoneracao decimal(15,4) not null default 0,
  lct_codigo_motivo tinyint unsigned not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS-ST relief.
create table lctdesoneracaost (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_desoneracao decimal(15,4) not null default 0,
  lct_codigo_motivo tinyint unsigned not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- Service tax (ISSQN) of an item.
create table lctiss (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base_iss decimal(15,4) not null default 0,
  lct_deducao_bc_iss decimal(15,4) not null default 0,
  lct_perc_iss decimal(15,4) not null default 0,
  lct_valor_issqn decimal(15,4) not null default 0,
  lct_municipio_incidencia int not null default 0,
  lct_cnae int not null default 0,
  lct_servico_11603 varchar(255) not null default '',
  lct_codigo_municipio varchar(255) not null default '',
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS adjustments of the fiscal books; the system writes operator 13.
create table lctajusteicms (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_operador tinyint unsigned not null,
  lct_cod_mensagem bigint not null default 0,
  lct_desc_complementar varchar(255) not null default '',
  lct_cod_ajuste varchar(255) not null default '',
  lct_desc_complementar_ajuste varchar(255) not null default '',
  lct_aliq_icms decimal(15,4) not null default 0,
  lct_base_icms decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  lct_valor_outros decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante, lct_operador)
) engine=InnoDB default charset=latin1;

-- Effective ICMS.
create table lcticmsefetivo (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_base decimal(15,4) not null default 0,
  lct_aliquota decimal(15,4) not null default 0,
  lct_valor decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS exemption.
create table lcticmsisencao (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_tipo_icms tinyint unsigned not null default 1,
  lct_modalidade_bc tinyint unsigned not null default 0,
  lct_valor_bc decimal(15,4) not null default 0,
  lct_perc_icms decimal(15,4) not null default 0,
  lct_valor_icms decimal(15,4) not null default 0,
  lct_perc_isencao_parcial decimal(15,4) not null default 0,
  lct_regra_isencao_parcial int not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- FCP deferral.
create table lctfcpdiferimento (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_valor_operacao decimal(15,4) not null default 0,
  lct_perc_diferimento decimal(15,4) not null default 0,
  lct_valor_diferido decimal(15,4) not null default 0,
  lct_valor_efetivo decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- The item as the issuer's NF-e describes it.
create table nfelctterceiros (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_codigo_participante bigint not null,
  lct_codigo_prod_forn varchar(255) not null default '',
  lct_nome_produto varchar(120) not null default '',
  lct_ean_forn varchar(255) not null default '',
  lct_cfop smallint not null default 0,
  lct_ncm int not null default 0,
  lct_ex smallint not null default 0,
  lct_cest varchar(10) not null default '',
  lct_origem_mercadoria smallint not null default 0,
  lct_qtde decimal(15,4) not null default 0,
  lct_valor_unitario decimal(21,10) not null default 0,
  lct_valor_total_bruto decimal(15,4) not null default 0,
  lct_valor_desconto decimal(15,4) not null default 0,
  lct_indicador_total smallint not null default 0,
  lct_valor_frete decimal(15,4) not null default 0,
  lct_valor_seguro decimal(15,4) not null default 0,
  lct_valor_despesa decimal(15,4) not null default 0,
  lct_numero_pedido varchar(255) not null default '',
  lct_numero_item_pedido int not null default 0,
  lct_producao_relevante char(1) not null default '0',
  lct_cnpj_fabricante varchar(255) not null default '',
  lct_codigo_beneficio varchar(255) not null default '',
  lct_info_adicional text not null,
  lct_unidade_com varchar(255) not null default '',
  lct_ean_trib varchar(255) not null default '',
  lct_unidade_trib varchar(255) not null default '',
  lct_qtde_trib decimal(15,4) not null default 0,
  lct_vlr_unitario_trib decimal(21,10) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_codigo_participante)
) engine=InnoDB default charset=latin1;

-- ICMS credit passed on by a Simples Nacional supplier; the participant column is lct_cod_forn.
create table estlctcredsimples (
  lct_fg smallint not null,
  lct_base_oper smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_cod_forn bigint not null,
  lct_aliq_cred_simples decimal(15,4) not null default 0,
  lct_vlr_cred_simples decimal(15,4) not null default 0,
  primary key (lct_fg, lct_base_oper, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cod_forn)
) engine=InnoDB default charset=latin1;

-- Freight, insurance, expenses and return amounts of an item of a purchase-side note.
create table if not exists estlct6c (
  lct_fg smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_cod_forn bigint not null,
  lct_vlr_frete decimal(15,4) not null default 0,
  lct_vlr_seguro decimal(15,4) not null default 0,
  lct_vlr_despesa decimal(15,4) not null default 0,
  lct_vlr_repasse decimal(15,4) not null default 0,
  lct_vlr_gnre decimal(15,4) not null default 0,
  lct_vlr_ipi_dev decimal(15,4) not null default 0,
  lct_base_st_dev decimal(15,4) not null default 0,
  lct_vlr_st_dev decimal(15,4) not null default 0,
  lct_vlr_ipi_entrada decimal(15,4) not null default 0,
  lct_base_fcp_st_dev decimal(15,4) not null default 0,
  lct_vlr_fcp_st_dev decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq, lct_cod_forn)
) engine=InnoDB default charset=latin1;

-- Freight, insurance and expenses of an item of a transfer note.
create table if not exists estlct4t (
  lct_fg smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_vlr_frete decimal(15,4) not null default 0,
  lct_vlr_seguro decimal(15,4) not null default 0,
  lct_vlr_despesa decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Interstate sharing of an item's ICMS (sale-side notes only).
create table if not exists partilhaicmsitens (
  lct_fg smallint not null,
  lct_tipo smallint not null,
  lct_nota int not null,
  lct_serie varchar(10) not null,
  lct_seq int not null,
  lct_uf_destino char(2) not null default '',
  lct_perc_partilha_uf_destino decimal(15,4) not null default 0,
  lct_aliq_icms_uf_destino decimal(15,4) not null default 0,
  lct_vlr_partilha_icms_uf_origem decimal(15,4) not null default 0,
  lct_vlr_partilha_icms_uf_destino decimal(15,4) not null default 0,
  lct_aliq_fundo_pobreza decimal(15,4) not null default 0,
  lct_vlr_fundo_pobreza decimal(15,4) not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Information texts of the items of each note family; operation 9 (sale), 3 (purchase) and 0
-- (transfer) hold the legal-basis code of the item's PIS/COFINS treatment.
create table if not exists vdainf2 (
  vda_fg int not null,
  vda_tipo int not null,
  vda_nota int not null,
  vda_serie varchar(10) not null default '--',
  vda_seq int not null,
  vda_produto int not null default 0,
  vda_operacao int not null,
  vda_str_info varchar(255) null,
  vda_dt_emissao date null,
  primary key (vda_fg, vda_tipo, vda_nota, vda_serie, vda_seq, vda_produto, vda_operacao)
) engine=InnoDB default charset=latin1;

create table if not exists cprinf2 (
  cpr_fg int not null,
  cpr_tipo int not null,
  cpr_nota int not null,
  cpr_serie varchar(10) not null default '--',
  cpr_seq int not null,
  cpr_cod_forn bigint not null,
  cpr_operacao int not null,
  cpr_str_info varchar(255) null,
  primary key (cpr_fg, cpr_tipo, cpr_nota, cpr_serie, cpr_seq, cpr_cod_forn, cpr_operacao)
) engine=InnoDB default charset=latin1;

create table if not exists trninf2 (
  trn_fg decimal(4,0) not null default 0,
  trn_tipo decimal(2,0) not null default 0,
  trn_nota decimal(8,0) not null default 0,
  trn_serie varchar(3) not null default '--',
  trn_seq decimal(3,0) not null default 0,
  trn_operacao decimal(2,0) not null default 0,
  trn_str_info varchar(200) default null,
  primary key (trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, trn_operacao)
) engine=InnoDB default charset=latin1;
