<Resources>
  <!-- The trade post's window: the entity window's frame (ToolUI, EntityUI: "borderTitle", "labelTitle",
       "buttonClose", "checkPin", "buttonCenter", "statusIcons" and the pages "pageMain", "pageUnused",
       "pageConstruction", "pageRemoval"), wider, with TradeUI's tabs "tradeTabs" on the normal page below the
       building panels the kind's UIDescription puts there. The tabs:
       - trade: the merchant ("textName"), the post's goods to sell ("tableSell") and the merchant's goods to buy
         ("tableBuy"), a row of four cells each (the units there, the good's icon and name, its value or price, the
         units picked), the totals "numberSellTotal" and "numberBuyTotal", the warnings "textNoStorage",
         "textTooMuch" and "textNotEnough" (one shown at a time, in one place), "buttonTrade" and "buttonDismiss";
       - orders: the goods asked of the docked merchant's kind ("textOrder", "comboOrder", the check boxes of
         "tableOrder") and the standing purchases ("comboPurchase", "tablePurchase": per category a pair of buttons
         moving it up and down, its icon and name, the units to buy);
       - stock: how many units of each good the post's workers keep there ("sortCombo", "tableStorage": the good,
         the target, the units there; two goods a table row).
       Six sell and buy rows and six order boxes hold the largest offer of the shipped merchants (the grain dealer's
       six foods), fifteen stock entries the goods and an empty one, four purchase rows the post's categories. -->
  <StringTable id="texts">
    <Entry name="title"></Entry>
    <Entry name="removal">Being taken down.</Entry>
    <Entry name="closeTip">Close</Entry>
    <Entry name="pinTip">Pin the window where it is</Entry>
    <Entry name="centerTip">Look at it</Entry>
    <Entry name="parameter">@0</Entry>
    <Entry name="tabTrade">Trade</Entry>
    <Entry name="tabOrders">Orders</Entry>
    <Entry name="tabStock">Stock</Entry>
    <Entry name="merchant">@0 the @1 is at the dock.</Entry>
    <Entry name="sell">Sell</Entry>
    <Entry name="buy">Buy</Entry>
    <Entry name="worth">Worth</Entry>
    <Entry name="price">Price</Entry>
    <Entry name="noStorage">The goods bought would not fit in the post.</Entry>
    <Entry name="tooMuch">You give @0 more than you get.</Entry>
    <Entry name="notEnough">@0 more is needed to pay.</Entry>
    <Entry name="trade">Trade</Entry>
    <Entry name="dismiss">Send away</Entry>
    <Entry name="order">Ask @0 the @1 to bring:</Entry>
    <Entry name="purchases">Standing purchases</Entry>
    <Entry name="up">Up</Entry>
    <Entry name="down">Down</Entry>
    <Entry name="sort">Order by</Entry>
  </StringTable>
  <StringTable id="purchaseModes">
    <Entry name="never">Never</Entry>
    <Entry name="arrives">When a merchant arrives</Entry>
    <Entry name="leaves">When the merchant leaves</Entry>
  </StringTable>
  <StringTable id="orderModes">
    <Entry name="none">No order</Entry>
    <Entry name="next">For the next visit</Entry>
    <Entry name="every">For every visit</Entry>
  </StringTable>
  <StringTable id="sortModes">
    <Entry name="name">Name</Entry>
    <Entry name="target">Stock target</Entry>
  </StringTable>

  <!-- The cells the tables share. -->
  <LabelDescription id="goodLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter" iconWidth="16"
      iconHeight="16" alignment="MiddleLeft" minWidth="110" minHeight="22"/>
  <NumberDescription id="goodNumber" font="Font/Body.rsc" numberType="Integer" alignment="MiddleRight"
      minWidth="34" minHeight="22" paddingRight="6"/>
  <SpinnerDescription id="amount" incrementButton="Dialog/BuildingPanels.rsc:limitUp"
      decrementButton="Dialog/BuildingPanels.rsc:limitDown" increment="1" alignment="MiddleLeft" minWidth="96"
      minHeight="22">
    <NumberEdit><NumberEditDescription font="Font/Body.rsc" maxLength="4" minimum="0" maximum="9999"
        allowNegative="false" minWidth="48" minHeight="22">
      <Border><BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="ButtonDisabledTopLeft"
          top="ButtonDisabledTop" topRight="ButtonDisabledTopRight" left="ButtonDisabledLeft"
          center="ButtonDisabledCenter" right="ButtonDisabledRight" bottomLeft="ButtonDisabledBottomLeft"
          bottom="ButtonDisabledBottom" bottomRight="ButtonDisabledBottomRight"/></Border>
    </NumberEditDescription></NumberEdit>
  </SpinnerDescription>
  <ButtonDescription id="moveUp" normal="Dialog/EntityWindow.rsc:titleFace"
      hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
      disabled="Dialog/EntityWindow.rsc:titleDisabledFace" minWidth="40" minHeight="22" alignment="TopLeft"
      normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="up" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="moveDown" normal="Dialog/EntityWindow.rsc:titleFace"
      hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
      disabled="Dialog/EntityWindow.rsc:titleDisabledFace" minWidth="40" minHeight="22" alignment="TopLeft"
      paddingLeft="44" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
      disabledColor="0x80FFFFFF">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="down" alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <GroupDescription id="moveButtons" minWidth="90" minHeight="22">
    <Child description=":moveUp"/>
    <Child description=":moveDown"/>
  </GroupDescription>
  <ImageDescription id="checkMark" sheet="Dialog/SpriteSheet.rsc" sprite="CheckMark"/>
  <CheckDescription id="orderBox" checkMark=":checkMark" normal="Dialog/Options.rsc:checkFace"
      hover="Dialog/Options.rsc:checkHoverFace" pressed="Dialog/Options.rsc:checkPressedFace"
      disabled="Dialog/Options.rsc:checkDisabledFace" minWidth="140" minHeight="22"
      normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF" pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><LabelDescription font="Font/Body.rsc" stringTable=":texts" textName="parameter" iconWidth="16"
        iconHeight="16" paddingLeft="22"/></Label>
  </CheckDescription>
  <LabelDescription id="comboLabel" font="Font/Body.rsc" stringTable=":texts" textName="parameter"
      alignment="MiddleLeft" paddingLeft="8"/>

  <!-- The tabs' buttons. -->
  <ButtonDescription id="tabTrade" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabTrade"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabOrders" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabOrders"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>
  <ButtonDescription id="tabStock" normal="Dialog/SaveLoad.rsc:buttonFace" hover="Dialog/SaveLoad.rsc:buttonHoverFace"
      pressed="Dialog/SaveLoad.rsc:buttonPressedFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
      pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196">
    <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="tabStock"
        alignment="MiddleCenter"/></Label>
  </ButtonDescription>

  <Dialog>
    <Controller class="ToolUI"/>
    <Controller class="EntityUI"/>
    <Controller class="TradeUI"/>
    <Root>
      <GroupDescription id="windowRoot" alignment="TopLeft" minWidth="264" minHeight="266">
        <Border>
          <BorderDescription sheet="Dialog/SpriteSheet.rsc" topLeft="PanelTopLeft" top="PanelTop"
              topRight="PanelTopRight" left="PanelLeft" center="PanelCenter" right="PanelRight"
              bottomLeft="PanelBottomLeft" bottom="PanelBottom" bottomRight="PanelBottomRight"/>
        </Border>
        <Child><ImageDescription id="borderTitle" sheet="Dialog/SpriteSheet.rsc" sprite="ButtonDisabledCenter"
            width="256" height="28" color="0xFFFFFFFF" alignment="TopLeft" paddingLeft="4" paddingRight="4" paddingTop="4"
            flags="fillWidth"/></Child>
        <Child><TextDescription id="labelTitle" font="Font/Body.rsc" stringTable=":texts" textName="title"
            alignment="TopLeft" paddingLeft="12" paddingTop="11" flags="mouseTransparent"/></Child>
        <Child><ButtonDescription id="buttonClose" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="7"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="closeTip">
          <Label><ImageDescription id="closeMark" sheet="Dialog/SpriteSheet.rsc" sprite="CloseMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><CheckDescription id="checkPin" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" checkMark="Dialog/EntityWindow.rsc:titlePressedFace"
            alignment="TopRight" paddingRight="31" paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF"
            pressedColor="0xFFD8DEE6" disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc"
            toolTipTable=":texts" toolTipName="pinTip">
          <Label><ImageDescription id="pinMark" sheet="Dialog/SpriteSheet.rsc" sprite="PinMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </CheckDescription></Child>
        <Child><ButtonDescription id="buttonCenter" normal="Dialog/EntityWindow.rsc:titleFace"
            hover="Dialog/EntityWindow.rsc:titleHoverFace" pressed="Dialog/EntityWindow.rsc:titlePressedFace"
            disabled="Dialog/EntityWindow.rsc:titleDisabledFace" alignment="TopRight" paddingRight="55"
            paddingTop="7" normalColor="0xFFFFFFFF" hoverColor="0xFFFFFFFF" pressedColor="0xFFD8DEE6"
            disabledColor="0x80FFFFFF" toolTipDialog="Dialog/ToolTip.rsc" toolTipTable=":texts" toolTipName="centerTip">
          <Label><ImageDescription id="centerMark" sheet="Dialog/SpriteSheet.rsc" sprite="CenterMark" width="16"
              height="16" alignment="MiddleCenter" flags="mouseTransparent"/></Label>
        </ButtonDescription></Child>
        <Child><GroupDescription id="statusIcons" alignment="TopLeft" paddingLeft="10" paddingTop="36" minWidth="244"
            minHeight="20"/></Child>
        <Child><PageDescription id="pages" alignment="TopLeft" paddingLeft="12" paddingRight="12" paddingTop="58"
            paddingBottom="6" minWidth="240" minHeight="200" initialPage="0">
          <Child><GroupDescription id="pageMain" minWidth="640" minHeight="532">
            <Child><TabDescription id="tradeTabs" alignment="TopLeft" paddingTop="88" minWidth="640"
                minHeight="444" margin="6">
              <Strip><GroupDescription id="tradeStrip" minWidth="640" minHeight="32"/></Strip>
              <Body><BorderDescription sheet="Dialog/SpriteSheet.rsc" flags="fillWidth | fillHeight"
                  topLeft="ButtonDisabledTopLeft" top="ButtonDisabledTop" topRight="ButtonDisabledTopRight"
                  left="ButtonDisabledLeft" center="ButtonDisabledCenter" right="ButtonDisabledRight"
                  bottomLeft="ButtonDisabledBottomLeft" bottom="ButtonDisabledBottom"
                  bottomRight="ButtonDisabledBottomRight"/></Body>
              <Frame><GroupDescription id="tradeFrame" minWidth="628" minHeight="394"/></Frame>

              <Tab button=":tabTrade"><Container><GroupDescription id="pageTrade" minWidth="628" minHeight="394"
                  alignment="TopLeft">
                <Child><TextDescription id="textName" font="Font/Body.rsc" stringTable=":texts"
                    textName="merchant" alignment="TopLeft" paddingLeft="10" paddingTop="4"/></Child>
                <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="sell"
                    alignment="TopLeft" paddingLeft="10" paddingTop="20"/></Child>
                <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="buy"
                    alignment="TopLeft" paddingLeft="320" paddingTop="20"/></Child>
                <Child><TableDescription id="tableSell" columns="4" rows="6" spacing="2" alignment="TopLeft"
                    paddingLeft="6" paddingTop="44">
                  <Cell column="0" description=":goodNumber"/>
                  <Cell column="1" description=":goodLabel"/>
                  <Cell column="2" description=":goodNumber"/>
                  <Cell column="3" description=":amount"/>
                </TableDescription></Child>
                <Child><TableDescription id="tableBuy" columns="4" rows="6" spacing="2" alignment="TopLeft"
                    paddingLeft="316" paddingTop="44">
                  <Cell column="0" description=":goodNumber"/>
                  <Cell column="1" description=":goodLabel"/>
                  <Cell column="2" description=":goodNumber"/>
                  <Cell column="3" description=":amount"/>
                </TableDescription></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="worth"
                    alignment="TopLeft" paddingLeft="10" paddingTop="324"/></Child>
                <Child><NumberDescription id="numberSellTotal" font="Font/Body.rsc" numberType="Integer"
                    alignment="TopLeft" paddingLeft="80" paddingTop="324"/></Child>
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="price"
                    alignment="TopLeft" paddingLeft="320" paddingTop="324"/></Child>
                <Child><NumberDescription id="numberBuyTotal" font="Font/Body.rsc" numberType="Integer"
                    alignment="TopLeft" paddingLeft="390" paddingTop="324"/></Child>
                <Child><TextDescription id="textNoStorage" font="Font/Body.rsc" stringTable=":texts"
                    textName="noStorage" alignment="TopLeft" paddingLeft="10" paddingTop="344"
                    color="0xFFFF8060" flags="hidden"/></Child>
                <Child><TextDescription id="textTooMuch" font="Font/Body.rsc" stringTable=":texts"
                    textName="tooMuch" alignment="TopLeft" paddingLeft="10" paddingTop="344" color="0xFFF0D060"
                    flags="hidden"/></Child>
                <Child><TextDescription id="textNotEnough" font="Font/Body.rsc" stringTable=":texts"
                    textName="notEnough" alignment="TopLeft" paddingLeft="10" paddingTop="344"
                    color="0xFFFF8060" flags="hidden"/></Child>
                <Child><ButtonDescription id="buttonTrade" normal="Dialog/NewGame.rsc:smallFace"
                    hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
                    disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopLeft" paddingLeft="10"
                    paddingTop="366">
                  <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="trade"
                      alignment="MiddleCenter"/></Label>
                </ButtonDescription></Child>
                <Child><ButtonDescription id="buttonDismiss" normal="Dialog/NewGame.rsc:smallFace"
                    hover="Dialog/NewGame.rsc:smallHoverFace" pressed="Dialog/NewGame.rsc:smallPressedFace"
                    disabled="Dialog/NewGame.rsc:smallDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" alignment="TopLeft" paddingLeft="320"
                    paddingTop="366">
                  <Label><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="dismiss"
                      alignment="MiddleCenter"/></Label>
                </ButtonDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabOrders"><Container><GroupDescription id="pageOrders" minWidth="628" minHeight="394"
                  alignment="TopLeft">
                <Child><TextDescription id="textOrder" font="Font/Body.rsc" stringTable=":texts" textName="order"
                    alignment="TopLeft" paddingLeft="10" paddingTop="8"/></Child>
                <Child><ComboDescription id="comboOrder" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":orderModes" alignment="TopLeft"
                    paddingLeft="400" paddingTop="4" minWidth="180" minHeight="22"/></Child>
                <Child><TableDescription id="tableOrder" columns="3" rows="2" spacing="4" alignment="TopLeft"
                    paddingLeft="10" paddingTop="36">
                  <Cell description=":orderBox"/>
                </TableDescription></Child>
                <Child><TextDescription font="Font/Heading.rsc" stringTable=":texts" textName="purchases"
                    alignment="TopLeft" paddingLeft="10" paddingTop="110"/></Child>
                <Child><ComboDescription id="comboPurchase" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":purchaseModes"
                    alignment="TopLeft" paddingLeft="400" paddingTop="108" minWidth="180" minHeight="22"/></Child>
                <Child><TableDescription id="tablePurchase" columns="3" rows="4" spacing="2" alignment="TopLeft"
                    paddingLeft="10" paddingTop="140">
                  <Cell column="0" description=":moveButtons"/>
                  <Cell column="1"><LabelDescription font="Font/Body.rsc" stringTable=":texts"
                      textName="parameter" iconWidth="16" iconHeight="16" alignment="MiddleLeft" minWidth="200"
                      minHeight="22"/></Cell>
                  <Cell column="2" description=":amount"/>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>

              <Tab button=":tabStock"><Container><GroupDescription id="pageStock" minWidth="628" minHeight="394"
                  alignment="TopLeft">
                <Child><TextDescription font="Font/Body.rsc" stringTable=":texts" textName="sort"
                    alignment="TopLeft" paddingLeft="10" paddingTop="8"/></Child>
                <Child><ComboDescription id="sortCombo" normal="Dialog/NewGame.rsc:comboFace"
                    hover="Dialog/NewGame.rsc:comboHoverFace" pressed="Dialog/NewGame.rsc:comboPressedFace"
                    disabled="Dialog/NewGame.rsc:comboDisabledFace" normalColor="0xFFEEF2F6" hoverColor="0xFFFFFFFF"
                    pressedColor="0xFFC4CEDA" disabledColor="0xFF8E9196" list="Dialog/Combo.rsc:list"
                    item="Dialog/Combo.rsc:item" label=":comboLabel" stringTable=":sortModes" alignment="TopLeft"
                    paddingLeft="90" paddingTop="4" minWidth="160" minHeight="22"/></Child>
                <Child><TableDescription id="tableStorage" columns="6" rows="8" spacing="2" alignment="TopLeft"
                    paddingLeft="10" paddingTop="34">
                  <Cell column="0" description=":goodLabel"/>
                  <Cell column="1" description=":amount"/>
                  <Cell column="2" description=":goodNumber"/>
                  <Cell column="3" description=":goodLabel"/>
                  <Cell column="4" description=":amount"/>
                  <Cell column="5" description=":goodNumber"/>
                </TableDescription></Child>
              </GroupDescription></Container></Tab>
            </TabDescription></Child>
          </GroupDescription></Child>
          <Child><GroupDescription id="pageUnused" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageConstruction" minWidth="240" minHeight="200"/></Child>
          <Child><GroupDescription id="pageRemoval" minWidth="240" minHeight="200">
            <Child><TextDescription id="removalText" font="Font/Body.rsc" stringTable=":texts" textName="removal"
                alignment="TopLeft" paddingLeft="10" paddingTop="10"/></Child>
          </GroupDescription></Child>
        </PageDescription></Child>
      </GroupDescription>
    </Root>
  </Dialog>
</Resources>
