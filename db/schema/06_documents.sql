-- Commercial document posting: promotion and price lists in force.

-- The chain's promotional tabloids; a list is in force while lst_situacao is 3.
create table lstpromo (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_liberado_filiais varchar(255) not null default '',  -- branch codes between commas: ",1,12,"
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista),
  key lstpromo_situacao (lst_situacao)
) engine=InnoDB default charset=latin1;

create table lstpromo1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstpromo1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;

-- Tabloids of the price-list integration service, per branch.
create table lstbrix (
  lst_fg int not null,
  lst_lista int not null,
  lst_situacao tinyint not null default 0,
  lst_data_inicio date null,
  lst_data_fim date null,
  primary key (lst_fg, lst_lista)
) engine=InnoDB default charset=latin1;

create table lstbrix1 (
  lst_fg int not null,
  lst_lista int not null,
  lst_cod_produto int not null,
  primary key (lst_fg, lst_lista, lst_cod_produto),
  key lstbrix1_produto (lst_cod_produto)
) engine=InnoDB default charset=latin1;

-- Last-number counters per branch: transfer (paper) notes in scfseq2, model 1 notes in scfseq.
-- Read "for update" inside the posting transaction, so terminals of a branch take turns.
create table scfseq (
  seq_fg int not null,
  seq_ult_nota int not null default 0,
  seq_ult_nota_mu int not null default 0,
  seq_ult_pedido int not null default 0,
  seq_ult_pre_nfse int not null default 0,
  seq_nsu bigint not null default 0,
  primary key (seq_fg)
) engine=InnoDB default charset=latin1;

create table scfseq2 (
  seq_fg int not null,
  seq_ult_transf int not null default 0,
  seq_ult_dav int not null default 0,
  seq_ult_prevenda int not null default 0,
  seq_ult_requisicao int not null default 0,
  seq_ult_ajuste_entrada int not null default 0,
  seq_ult_percas_vcto int not null default 0,
  seq_ult_bonificacao int not null default 0,
  seq_ult_dev_mercadoria int not null default 0,
  primary key (seq_fg)
) engine=InnoDB default charset=latin1;

-- Transfer and other exit notes: header, items and item taxes. The series is "--" unless the
-- series takes part in the keys (host parameter 198), so it can sit in every key.
create table estlct1t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_cod_vend int not null default 0,
  lct_empresa int not null default 0,
  lct_cod_cliente bigint not null default 0,
  lct_dt_emissao date null,
  lct_nat_oper int not null default 0,
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_cmv decimal(15,2) not null default 0,
  lct_base_icm1 decimal(15,2) not null default 0,
  lct_base_icm2 decimal(15,2) not null default 0,
  lct_base_icm3 decimal(15,2) not null default 0,
  lct_base_icm4 decimal(15,2) not null default 0,
  lct_base_icm5 decimal(15,2) not null default 0,
  lct_vlr_icm1 decimal(15,2) not null default 0,
  lct_vlr_icm2 decimal(15,2) not null default 0,
  lct_vlr_icm3 decimal(15,2) not null default 0,
  lct_vlr_icm4 decimal(15,2) not null default 0,
  lct_vlr_icm5 decimal(15,2) not null default 0,
  lct_per_icm1 decimal(15,2) not null default 0,
  lct_per_icm2 decimal(15,2) not null default 0,
  lct_per_icm3 decimal(15,2) not null default 0,
  lct_per_icm4 decimal(15,2) not null default 0,
  lct_per_icm5 decimal(15,2) not null default 0,
  lct_nao_tributado decimal(15,2) not null default 0,
  lct_isento decimal(15,2) not null default 0,
  lct_suspenso decimal(15,2) not null default 0,
  lct_subst_trib decimal(15,2) not null default 0,
  lct_usuario varchar(20) not null default '',
  lct_hora varchar(8) not null default '',
  lct_grupo int null,
  lct_conta int null,
  lct_solicitante varchar(30) not null default '',
  lct_td int not null default 0,
  lct_fg_orig int not null default 0,
  lct_dt_cancel date null,
  lct_cancelada char(1) not null default '0',
  lct_vlr_frete decimal(15,4) not null default 0,
  lct_tipo_frete int not null default 9,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

create table estlct2t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_codigo int not null default 0,
  lct_qtde int not null default 0,
  lct_vlr_total decimal(15,2) not null default 0,
  lct_preco_venda decimal(15,2) not null default 0,
  lct_cmv decimal(15,2) not null default 0,
  lct_tipo_produto decimal(6,2) not null default 0,
  lct_laboratorio int not null default 0,
  lct_tributacao varchar(4) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq),
  key estlct2t_codigo (lct_codigo)
) engine=InnoDB default charset=latin1;

create table estlct3t (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null,
  lct_cod_tributacao int not null default 0,
  lct_tipo_tributacao tinyint not null default 0,
  lct_base_icms decimal(15,2) not null default 0,
  lct_aliq_icms decimal(15,2) not null default 0,
  lct_vlr_icms decimal(15,2) not null default 0,
  lct_base_st decimal(15,2) not null default 0,
  lct_vlr_st decimal(15,2) not null default 0,
  lct_origem_merc tinyint not null default 0,
  lct_cst varchar(3) not null default '',
  lct_cfop varchar(4) not null default '',
  lct_pis_base decimal(15,2) not null default 0,
  lct_pis_aliq decimal(9,4) not null default 0,
  lct_pis_cst varchar(2) not null default '',
  lct_cofins_base decimal(15,2) not null default 0,
  lct_cofins_aliq decimal(9,4) not null default 0,
  lct_cofins_cst varchar(2) not null default '',
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Information texts of a transfer note, one per kind (the item texts are in trninf2).
create table trninf1 (
  trn_fg int not null,
  trn_tipo tinyint not null,
  trn_nota int not null,
  trn_serie varchar(3) not null default '--',
  trn_operacao tinyint not null,
  trn_str_info varchar(255) null,
  primary key (trn_fg, trn_tipo, trn_nota, trn_serie, trn_operacao)
) engine=InnoDB default charset=latin1;

-- Carrier and vehicle of a note (transplct) and its cargo (transplct1), joined by lct_seq; used by
-- the notes of every side.
create table transplct (
  lct_seq varchar(30) not null,
  lct_tipo_frete int not null default 9,
  lct_transp_cod_forn int not null default 0,
  lct_veic_placa varchar(8) not null default '',
  lct_veic_uf char(2) not null default '',
  primary key (lct_seq)
) engine=InnoDB default charset=latin1;

create table transplct1 (
  lct_seq varchar(30) not null,
  lct_seq_nf int not null default 0,
  lct_fg int not null,
  lct_nota int not null,
  lct_tipo int not null,
  lct_cod_forn int not null default 0,
  lct_serie varchar(3) not null default '--',
  lct_base_oper tinyint not null default 0,
  lct_carga_qtde decimal(15,3) not null default 0,
  lct_carga_especie varchar(60) not null default '',
  lct_carga_marca varchar(60) not null default '',
  lct_carga_numero int not null default 0,
  lct_carga_peso_bruto decimal(15,3) not null default 0,
  lct_carga_peso_liquido decimal(15,3) not null default 0,
  lct_preco_frete decimal(15,3) null,
  lct_frete_conta int null,
  primary key (lct_seq),
  key transplct1_nota (lct_fg, lct_nota, lct_tipo, lct_base_oper)
) engine=InnoDB default charset=latin1;

-- Continuous-use follow-ups of loyalty exits (situation 4) and of sales. The key is built from the
-- clock and may repeat across hours, so it is indexed, not unique.
create table estfpc (
  fpc_id bigint not null auto_increment,
  fpc_fg int not null,
  fpc_empresa int not null default 0,
  fpc_cod_cliente bigint not null default 0,
  fpc_produto int not null default 0,
  fpc_dt_emissao date null,
  fpc_key varchar(60) not null default '',
  fpc_qtde int not null default 0,
  fpc_pconsumo decimal(15,2) not null default 0,
  fpc_vend int not null default 0,
  fpc_pedido int not null default 0,
  fpc_situacao tinyint not null default 0,
  fpc_dt_termino date null,
  fpc_dosagem int not null default 0,
  fpc_tipo int not null default 0,
  fpc_serie varchar(3) not null default '--',
  primary key (fpc_id),
  key estfpc_key (fpc_fg, fpc_key),
  key estfpc_cliente (fpc_empresa, fpc_cod_cliente, fpc_produto)
) engine=InnoDB default charset=latin1;

-- Sale-side note header (model 1, NF-e, NFC-e, S@T and the other sale kinds).
create table estlct1v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_oper tinyint not null default 0,
  lct_cod_vend int not null default 0,
  lct_empresa int not null default 0,
  lct_cod_cliente bigint not null default 0,
  lct_dt_emissao date null,
  lct_nat_oper int not null default 0,
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_descto_prom decimal(15,2) not null default 0,
  lct_descto_avista decimal(15,2) not null default 0,
  lct_descto_conv decimal(15,2) not null default 0,
  lct_base_icm1 decimal(15,2) not null default 0,
  lct_base_icm2 decimal(15,2) not null default 0,
  lct_base_icm3 decimal(15,2) not null default 0,
  lct_base_icm4 decimal(15,2) not null default 0,
  lct_base_icm5 decimal(15,2) not null default 0,
  lct_vlr_icm1 decimal(15,2) not null default 0,
  lct_vlr_icm2 decimal(15,2) not null default 0,
  lct_vlr_icm3 decimal(15,2) not null default 0,
  lct_vlr_icm4 decimal(15,2) not null default 0,
  lct_vlr_icm5 decimal(15,2) not null default 0,
  lct_per_icm1 decimal(15,2) not null default 0,
  lct_per_icm2 decimal(15,2) not null default 0,
  lct_per_icm3 decimal(15,2) not null default 0,
  lct_per_icm4 decimal(15,2) not null default 0,
  lct_per_icm5 decimal(15,2) not null default 0,
  lct_vlr_comissao decimal(15,2) not null default 0,
  lct_mod_pgto int not null default 0,
  lct_duplicata varchar(30) not null default '',
  lct_usuario varchar(20) not null default '',
  lct_hora varchar(8) not null default '',
  lct_grupo int null,
  lct_conta int null,
  lct_td int not null default 0,
  lct_tele_entrega char(1) not null default '0',
  lct_soma_cmv decimal(15,2) not null default 0,
  lct_soma_cmv_contabil decimal(15,4) not null default 0,
  lct_serie_ecf varchar(20) not null default '',
  lct_prescricao_med varchar(60) not null default '',
  lct_dt_cancel date null,
  lct_cancelada char(1) not null default '0',
  lct_nfblq_cancel varchar(20) not null default '',
  lct_cond_pgto int not null default 0,
  lct_cod_gerente int not null default 0,
  lct_cod_cidade int not null default 0,
  lct_cod_bairro int not null default 0,
  lct_baseicm_ret decimal(15,2) not null default 0,
  lct_baseicm_ntrib decimal(15,2) not null default 0,
  lct_baseicm_isento decimal(15,2) not null default 0,
  lct_baseicm_susp decimal(15,2) not null default 0,
  lct_tem_crm char(1) not null default '0',
  lct_coo int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie)
) engine=InnoDB default charset=latin1;

-- NFC-e numbers reserved per branch and series: a terminal (its database connection) holds a number
-- for five minutes from its last renewal; the time-out is cleared once the note is issued. The rows
-- outlive the posting's transaction on purpose (an aborted posting keeps its number until the
-- reservation expires), and the table numbers each branch and series on its own, hence Aria.
create table seqnfce (
  seq_filial int not null,
  seq_serie varchar(3) not null,
  seq_numero int not null auto_increment,
  seq_id_connection bigint not null default 0,
  seq_timeout datetime null,
  primary key (seq_filial, seq_serie, seq_numero),
  key seqnfce_conexao (seq_id_connection)
) engine=Aria transactional=0 default charset=latin1;

-- Items of the sale-side notes beyond the printed structure; the NFC-e numbering clears leftovers.
create table estlct6v (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_serie varchar(3) not null default '--',
  lct_seq int not null default 0,
  primary key (lct_fg, lct_tipo, lct_nota, lct_serie, lct_seq)
) engine=InnoDB default charset=latin1;

-- Pre-sales and quotations (their numbers come from scfseq2 or the branch series), with the
-- home-delivery data of the sale.
create table estped (
  ped_fg int not null,
  ped_pedido bigint not null,
  ped_tipo_lcto tinyint not null default 0,
  ped_cartao varchar(30) not null default '',
  ped_empresa int not null default 0,
  ped_cod_cliente bigint not null default 0,
  ped_dt_emissao date null,
  ped_hora varchar(8) not null default '',
  ped_vlr_nota decimal(15,2) not null default 0,
  ped_descto_prom decimal(15,2) not null default 0,
  ped_descto_avista decimal(15,2) not null default 0,
  ped_descto_conv decimal(15,2) not null default 0,
  ped_cod_vend int not null default 0,
  ped_vlr_comissao decimal(15,2) not null default 0,
  ped_mod_pgto int not null default 0,
  ped_nome_mp varchar(30) not null default '',
  ped_usuario varchar(20) not null default '',
  ped_tele_entrega char(1) not null default '0',
  ped_perc_desc_balcao decimal(15,4) not null default 0,
  ped_cliente_balcao varchar(60) not null default '',
  ped_em_processo char(1) not null default '0',
  ped_situacao int not null default 0,
  ped_matricula varchar(30) not null default '',
  ped_nsu_operadora varchar(30) not null default '',
  ped_tel_fone varchar(20) not null default '',
  ped_tel_end varchar(60) not null default '',
  ped_tel_bairro int not null default 0,
  ped_tel_cidade int not null default 0,
  ped_tel_regiao int not null default 0,
  ped_tel_complemento varchar(60) not null default '',
  ped_tel_prox varchar(60) not null default '',
  ped_tel_obs1 varchar(60) not null default '',
  ped_tel_obs2 varchar(60) not null default '',
  ped_tel_troco decimal(15,2) not null default 0,
  ped_tel_dt_negociada date null,
  ped_tel_hr_negociada varchar(8) null,
  ped_tel_opcao_entrega int not null default 0,
  ped_psi_razao varchar(60) not null default '',
  ped_psi_razao_comprador varchar(60) not null default '',
  ped_psi_fone varchar(20) not null default '',
  ped_requisicao varchar(30) not null default '',
  ped_valor_entrada decimal(15,2) not null default 0,
  ped_valor_entrada_ch decimal(15,2) not null default 0,
  ped_valor_entrada_crt decimal(15,2) not null default 0,
  ped_a_conferir char(1) not null default '0',
  ped_prescricao_med varchar(60) null,
  ped_vias_impressao int not null default 1,
  ped_usou_senha varchar(20) not null default '',
  ped_fg_origem int not null default 0,
  ped_pre_venda_editada char(1) not null default '0',
  ped_serie_ecf varchar(20) not null default '',
  ped_serie_ecf_gerencial varchar(20) not null default '',
  ped_coo int not null default 0,
  ped_impresso char(1) not null default '0',
  ped_imprimiu_cxonline int not null default 0,
  ped_dt_print_expedicao date null,
  ped_hr_print_expedicao varchar(8) not null default '',
  ped_md5_record varchar(32) null,
  primary key (ped_fg, ped_pedido)
) engine=InnoDB default charset=latin1;

-- Entry-note header and its extension. The supplier and the series are part of every key.
create table estlct1c (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_cod_forn int not null,
  lct_serie varchar(3) not null,
  lct_dt_emissao date null,
  lct_dt_emissao_nf date null,
  lct_nat_oper int not null default 0,
  lct_vlr_nota decimal(15,2) not null default 0,
  lct_base_icm decimal(15,2) not null default 0,
  lct_vlr_icm decimal(15,2) not null default 0,
  lct_per_icm decimal(15,2) not null default 0,
  lct_base_icm_ret decimal(15,2) not null default 0,
  lct_vlr_icm_ret decimal(15,2) not null default 0,
  lct_vlr_ipi decimal(15,4) not null default 0,
  lct_vlr_repasse decimal(15,2) not null default 0,
  lct_vlr_isento decimal(15,2) not null default 0,
  lct_mod_pgto int not null default 0,
  lct_duplicata varchar(30) not null default '',
  lct_usuario varchar(20) not null default '',
  lct_hora varchar(8) not null default '',
  lct_grupo int null,
  lct_conta int null,
  lct_td int not null default 0,
  lct_despesas decimal(15,2) not null default 0,
  lct_dt_cancel date null,
  lct_cancelada char(1) not null default '0',
  lct_vlr_itens decimal(15,2) not null default 0,
  lct_fg_orig int not null default 0,
  lct_todos_zarivovdos char(1) not null default '0',
  lct_desconto decimal(15,2) not null default 0,
  lct_conferido int not null default 0,
  lct_idx_forn int not null default 0,
  lct_modelo varchar(2) not null default '',
  lct_data_escrituracao date null,
  primary key (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie)
) engine=InnoDB default charset=latin1;

create table estlct4c (
  lct_fg int not null,
  lct_tipo tinyint not null,
  lct_nota int not null,
  lct_cod_forn int not null,
  lct_serie varchar(3) not null,
  lct_vlr_despesas_acessorias decimal(15,2) not null default 0,
  lct_vlr_frete decimal(15,2) not null default 0,
  lct_tipo_frete int not null default 1,
  lct_vlr_seguro decimal(15,2) not null default 0,
  lct_vlr_servico decimal(15,2) not null default 0,
  lct_vlr_despesas_financeiras decimal(15,2) not null default 0,
  lct_lp int not null default 0,
  lct_chave_nfe varchar(44) not null default '',
  lct_desoneracao_total_nf int not null default 0,
  lct_origem_lcto int null,
  lct_bc_icms_total decimal(15,2) not null default 0,
  lct_vlr_icms_total decimal(15,2) not null default 0,
  lct_vlr_total_desoneracao decimal(15,2) not null default 0,
  lct_bc_fcp_total decimal(15,2) not null default 0,
  lct_fcp_total decimal(15,2) not null default 0,
  lct_fcp_st_total decimal(15,2) not null default 0,
  lct_bc_icms_st_retido_ant decimal(15,2) not null default 0,
  lct_icms_st_retido_ant decimal(15,2) not null default 0,
  lct_bc_fcp_st_total_retido_ant decimal(15,2) not null default 0,
  lct_fcp_st_retido_ant decimal(15,2) not null default 0,
  lct_vlr_total_bruto_prod decimal(15,2) not null default 0,
  lct_vlr_imposto_importacao decimal(15,2) not null default 0,
  lct_vlr_total_ipi decimal(15,2) not null default 0,
  lct_vlr_ipi_devolvido decimal(15,2) not null default 0,
  lct_info_complementar text null,
  primary key (lct_fg, lct_tipo, lct_nota, lct_cod_forn, lct_serie)
) engine=InnoDB default charset=latin1;

-- Item information rows of the three note families and the per-item amounts of entry notes.

-- Freight, insurance, expenses and return amounts of an item of a purchase-side note.
create table estlct6c (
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

-- Information texts of the items of each note family; operation 9 (sale), 3 (purchase) and 0
-- (transfer) hold the legal-basis code of the item's PIS/COFINS treatment.
create table vdainf2 (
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

create table cprinf2 (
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

create table trninf2 (
  trn_fg decimal(4,0) not null default 0,
  trn_tipo decimal(2,0) not null default 0,
  trn_nota decimal(8,0) not null default 0,
  trn_serie varchar(3) not null default '--',
  trn_seq decimal(3,0) not null default 0,
  trn_operacao decimal(2,0) not null default 0,
  trn_str_info varchar(200) default null,
  primary key (trn_fg, trn_tipo, trn_nota, trn_serie, trn_seq, trn_operacao)
) engine=InnoDB default charset=latin1;

-- The customer (agreement and code) that stands for the destination branch of a transfer, per
-- pair of branches.
create table partrf (
  trf_fg_orig int not null,
  trf_fg_dest int not null,
  trf_empresa varchar(20) null,
  trf_cod_cliente varchar(20) null,
  trf_cod_forn int null,
  trf_lp int null,
  trf_td int null,
  primary key (trf_fg_orig, trf_fg_dest)
) engine=InnoDB default charset=latin1;
